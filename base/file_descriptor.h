// System-call helpers every file-handling part shares: a descriptor that
// closes itself, and reads and writes that go on through signals and short
// transfers until every byte is moved.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pagefold {

// Owns an open descriptor (or -1) and closes it when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// A second descriptor of the same open file, closed on exec (invalid, with
// errno set, when none could be had).
FileDescriptor DuplicateDescriptor(int fd);

// Reads up to `count` bytes at `offset`, through signals: the bytes read, 0
// at the end of the file, -1 with errno set on an error.
int64_t ReadSomeAt(int fd, void* buffer, size_t count, int64_t offset);
// Reads `count` bytes at `offset`. False (errno set, or 0 at the end of the
// file) when fewer could be had.
bool ReadFullyAt(int fd, void* buffer, size_t count, int64_t offset);
// Writes all `count` bytes at the current position, or at `offset`. False,
// with errno set (0 for a write that took nothing), when not every byte went.
bool WriteFully(int fd, const void* buffer, size_t count);
bool WriteFullyAt(int fd, const void* buffer, size_t count, int64_t offset);

}  // namespace pagefold
