#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) { }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release();

private:
    int m_fd;
};

// Opens an existing regular file for reading, and nothing else. What stands at the path (a link followed)
// is looked at first, so that a FIFO or a device is never opened: its open could wait for ever, or act on
// the device. The open itself does not wait either (should a FIFO be put there in the meantime), and the
// open file is looked at again. A relative path is taken from the open folder dirFd. Returns the
// descriptor and fills `st`; or -1 with errno set: the system's reason, or ENODEV when something other
// than a regular file stands there.
int openRegularFile(const char* path, struct stat& st, int dirFd = AT_FDCWD);

// The reason of a failed open as a message gives it: the system's text for errno, and "Not a regular
// file" for openRegularFile's ENODEV.
QString openFailureText(int error);

// Why no regular file stands at the path (a link followed), in openFailureText's words; empty when one
// does. Nothing is opened.
QString regularFileProblem(const QString& path);

// Up to `size` bytes of the file from `offset` on, the file's position left alone: fewer at its end, and
// none after an error.
QByteArray readAt(int fd, qint64 offset, qsizetype size);
// The same into `data`: how many bytes were read, or -1 after an error.
qsizetype readAt(int fd, qint64 offset, char* data, qsizetype size);

// A reader of that kind over some file (readAt over a descriptor, or over bytes in memory).
using ReadFileAt = std::function<QByteArray(qint64 offset, qsizetype size)>;

// Writes all the bytes, going on after interrupted and short writes; false on an error.
bool writeAll(int fd, const char* data, std::size_t size);

// A path cut at its last "/": the folder ("." for a bare name, "/" for the root) and the name.
struct PathParts {
    QByteArray folder;
    QByteArray name;
};
PathParts splitPath(const QByteArray& path);

// Creates a file for writing in the open folder under a name of its own: prefix and random characters.
// An existing file is never opened, so nothing that stands at a name (a link, a pipe) is written to.
// Returns the descriptor and sets name, or returns -1.
int createNewFile(int dirFd, const QByteArray& prefix, QByteArray& name, mode_t mode);

// Removes from the open folder every name starting with prefix: what writers killed halfway left.
// Only names go (a file linked there elsewhere keeps its content); folders stay.
void removeLeftovers(int dirFd, const QByteArray& prefix);
