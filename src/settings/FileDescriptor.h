#pragma once

#include <QByteArray>

#include <cstddef>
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
