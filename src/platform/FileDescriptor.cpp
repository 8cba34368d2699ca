/*
 * Wraps the POSIX file calls used for reading, writing, creating and clearing up files. Failures
 * come back as return values, not exceptions, and openRegularFile leaves its reason in errno for
 * openFailureText. Functions given a folder descriptor work relative to it and leave it open for
 * the caller.
 */
#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// The old descriptor is closed before the new one is stored, so fd must not be the one already
// held.
void FileDescriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int openRegularFile(const char* path, struct stat& st, int dirFd)
{
    if (::fstatat(dirFd, path, &st, 0) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = ENODEV;
        return -1;
    }
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // The result is kept in a local because close may change errno before the caller reads it.
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENODEV;
    if (error == 0)
        return fd;
    ::close(fd);
    errno = error;
    return -1;
}

QString openFailureText(int error)
{
    return error == ENODEV ? QStringLiteral("Not a regular file") : QString::fromLocal8Bit(std::strerror(error));
}

QString regularFileProblem(const QString& path)
{
    struct stat st;
    if (::stat(encodedName(path).constData(), &st) != 0)
        return openFailureText(errno);
    return S_ISREG(st.st_mode) ? QString() : openFailureText(ENODEV);
}

QByteArray readAt(int fd, qint64 offset, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    const qsizetype used = readAt(fd, offset, bytes.data(), size);
    // An error's -1 becomes length 0, so here a failure looks the same as the end of the file.
    bytes.truncate(std::max<qsizetype>(used, 0));
    return bytes;
}

qsizetype readAt(int fd, qint64 offset, char* data, qsizetype size)
{
    qsizetype used = 0;
    while (used < size) {
        // One pread may return less than asked, so the loop goes on from offset + used until size
        // is reached or 0 marks the end.
        const ssize_t n = ::pread(fd, data + used, size_t(size - used), off_t(offset + used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        used += n;
    }
    return used;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

PathParts splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray("."), path};
    // "/a" gives "/" and "a", "a/b" gives "a" and "b", and "a/" gives "a" and an empty name.
    return {slash == 0 ? QByteArray("/") : path.first(slash), path.sliced(slash + 1)};
}

int createNewFile(int dirFd, const QByteArray& prefix, QByteArray& name, mode_t mode)
{
    constexpr int Attempts = 10; // the names are random: only a name made on purpose could be taken
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another try; any other error, such as a missing permission,
        // would come back each time.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void removeLeftovers(int dirFd, const QByteArray& prefix)
{
    // The folder is opened anew, so the listing has a read position of its own and closedir does
    // not close the caller's dirFd.
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); // closedir closes it
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    while (const struct dirent* entry = ::readdir(dir)) {
        if (QByteArrayView(entry->d_name).startsWith(prefix))
            ::unlinkat(dirFd, entry->d_name, 0); // a folder fails to go, as it should
    }
    ::closedir(dir);
}
