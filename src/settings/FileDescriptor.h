#pragma once

#include <cstddef>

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
