#include "settings/IniFileIo.h"

#include "platform/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace IniFileIo {
namespace {

// Reads everything from an open regular file.
bool readAll(int fd, const struct stat& st, QByteArray& out)
{
    qsizetype capacity = st.st_size > 0 ? qsizetype(st.st_size) + 1 : 4096;
    out.resize(capacity);
    qsizetype used = 0;
    for (;;) {
        if (used == out.size())
            out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + used, size_t(out.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        used += n;
        if (used < out.size())
            break; // a short read of a regular file: its end (saves the read that would give 0)
    }
    out.truncate(used);
    return true;
}

// A wait for the folder's lock, shared by the writer and the thread that waits.
struct LockWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool locked = false;
};

// Takes the folder's lock, waiting at most timeout for another writer. The wait is a blocking one, so
// that the lock passes to the waiting writer when it is let go: a writer that only tried now and then
// could miss every short moment between two writes of a busy one. The waiting is done by a thread of
// its own, on a copy of dirFd (the same open folder, so the lock it gets is dirFd's), which lets the
// writer give up at the deadline; a wait given up ends when the lock comes, and closing the copy then
// lets the lock go again. False when the lock is not had in time or cannot be had at all.
bool lockFolder(int dirFd, std::chrono::milliseconds timeout)
{
    if (::flock(dirFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return false;
    const int waitFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (waitFd < 0)
        return false;
    const auto wait = std::make_shared<LockWait>();
    try {
        std::thread([wait, waitFd] {
            int result;
            do
                result = ::flock(waitFd, LOCK_EX);
            while (result != 0 && errno == EINTR);
            ::close(waitFd);
            const std::lock_guard guard(wait->mutex);
            wait->finished = true;
            wait->locked = result == 0;
            wait->ended.notify_one();
        }).detach();
    } catch (const std::system_error&) { // no thread to be had
        ::close(waitFd);
        return false;
    }
    std::unique_lock guard(wait->mutex);
    return wait->ended.wait_for(guard, timeout, [&] { return wait->finished; }) && wait->locked;
}

// The file a write replaces: the path itself, or the target of the symbolic link it is.
QByteArray targetPath(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.constData(), resolved))
            return QByteArray(resolved);
    }
    return path;
}

} // namespace

std::optional<QByteArray> readFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return std::nullopt;
    struct stat st;
    const FileDescriptor fd(openRegularFile(name.constData(), st));
    if (!fd.valid())
        return std::nullopt;
    QByteArray content;
    if (!readAll(fd.get(), st, content))
        return std::nullopt;
    return content;
}

bool modifyFile(const QString& path, const Edit& edit, std::chrono::milliseconds lockTimeout)
{
    const auto [dir, name] = splitPath(targetPath(QFile::encodeName(path)));
    if (name.isEmpty() || name == "." || name == "..")
        return !edit(QByteArray()).has_value();

    FileDescriptor dirFd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.valid()) // no folder: no file to change, and none can be made
        return !edit(QByteArray()).has_value();
    const bool locked = lockFolder(dirFd.get(), lockTimeout);

    // The current content.
    QByteArray current;
    struct stat st {};
    bool exists = false;
    {
        const FileDescriptor fd(openRegularFile(name.constData(), st, dirFd.get()));
        if (fd.valid()) {
            exists = true;
            if (!readAll(fd.get(), st, current))
                return false;
        } else if (errno != ENOENT) {
            return false; // unreadable, or something other than a file stands there: replacing it would lose it
        }
    }

    const std::optional<QByteArray> updated = edit(current);
    if (!updated)
        return true;
    if (!locked)
        return false; // written without the lock, it could lose another writer's change, or be lost under it

    if (exists) {
        // A read-only file is not replaced (the platform refuses to write it, even for an administrator).
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || ::faccessat(dirFd.get(), name.constData(), W_OK, AT_EACCESS) != 0)
            return false;
    }

    // The temporary file. Under the lock the writers take turns, so a temporary file that is there was
    // left by a writer that was killed. The new one is a new file of its own.
    const QByteArray tempPrefix = '.' + name + ".tmp";
    removeLeftovers(dirFd.get(), tempPrefix);
    QByteArray tempName;
    FileDescriptor tempFd(createNewFile(dirFd.get(), tempPrefix + '-', tempName, 0666));
    if (!tempFd.valid())
        return false;

    if (exists)
        ::fchmod(tempFd.get(), st.st_mode & 07777); // the file keeps its permissions (best effort)
    bool ok = writeAll(tempFd.get(), updated->constData(), size_t(updated->size())) && ::fdatasync(tempFd.get()) == 0;
    ok = (::close(tempFd.release()) == 0) && ok;
    ok = ok && ::renameat(dirFd.get(), tempName.constData(), dirFd.get(), name.constData()) == 0;
    if (!ok) {
        ::unlinkat(dirFd.get(), tempName.constData(), 0);
        return false;
    }
    ::fsync(dirFd.get()); // the rename itself reaches the disk
    return true;
}

} // namespace IniFileIo
