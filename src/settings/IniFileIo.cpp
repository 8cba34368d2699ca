#include "settings/IniFileIo.h"

#include "settings/FileDescriptor.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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

// Takes the folder's lock, waiting at most a few seconds for another writer (whose work takes
// milliseconds). False when the lock cannot be had (a file system without locks, a stuck writer).
bool lockFolder(int dirFd)
{
    constexpr int Attempts = 500; // 5 s in steps of 10 ms
    for (int i = 0; i < Attempts; ++i) {
        if (::flock(dirFd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const struct timespec step {
            0, 10 * 1000 * 1000
        };
        ::nanosleep(&step, nullptr);
    }
    return false;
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

std::optional<QByteArray> ReadFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return std::nullopt;
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid())
        return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    QByteArray content;
    if (!readAll(fd.get(), st, content))
        return std::nullopt;
    return content;
}

bool ModifyFile(const QString& path, const Edit& edit)
{
    const QByteArray target = targetPath(QFile::encodeName(path));
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.first(slash);
    const QByteArray name = slash < 0 ? target : target.sliced(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return !edit(QByteArray()).has_value();

    FileDescriptor dirFd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.valid()) // no folder: no file to change, and none can be made
        return !edit(QByteArray()).has_value();
    const bool locked = lockFolder(dirFd.get());

    // The current content.
    QByteArray current;
    struct stat st { };
    bool exists = false;
    {
        FileDescriptor fd(::openat(dirFd.get(), name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (fd.valid()) {
            exists = true;
            if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd.get(), st, current))
                return false;
        } else if (errno != ENOENT) {
            return false; // unreadable, or something other than a file stands there: replacing it would lose it
        }
    }

    const std::optional<QByteArray> updated = edit(current);
    if (!updated)
        return true;

    if (exists) {
        // A read-only file is not replaced (the platform refuses to write it, even for an administrator).
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || ::faccessat(dirFd.get(), name.constData(), W_OK, AT_EACCESS) != 0)
            return false;
    }

    // The temporary file. Under the lock the writers take turns, so one fixed name serves (and a file
    // left by a writer that was killed is simply reused); without the lock, or when the fixed name cannot
    // be used (a stranger's file or a link stands there), every writer takes a name of its own.
    QByteArray tempName;
    FileDescriptor tempFd;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    if (locked) {
        tempName = '.' + name + ".tmp";
        tempFd.reset(::openat(dirFd.get(), tempName.constData(), flags | O_TRUNC, 0666));
    }
    if (!tempFd.valid()) {
        for (int attempt = 0; attempt < 100 && !tempFd.valid(); ++attempt) {
            tempName = '.' + name + ".tmp-" + QByteArray::number(::getpid()) + '-'
                       + QByteArray::number(QRandomGenerator::global()->generate(), 16);
            tempFd.reset(::openat(dirFd.get(), tempName.constData(), flags | O_EXCL, 0666));
            if (!tempFd.valid() && errno != EEXIST)
                break;
        }
    }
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
