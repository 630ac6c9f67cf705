/*
 * Owns descriptors and does whole reads and writes on them, retrying any call that a signal
 * interrupts. The positioned reads and writes leave the descriptor's file position alone. The
 * boolean helpers return false with errno set on an error, or with errno zero when the file ended
 * or nothing was written.
 */
#include "base/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace pagefold {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Self-assignment is skipped; otherwise the descriptor would be closed before it is taken
    // over.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// The duplicate gets the lowest free number and is close-on-exec; if fcntl fails, -1 goes into the
// wrapper.
FileDescriptor DuplicateDescriptor(int fd) { return FileDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

int64_t ReadSomeAt(int fd, void* buffer, size_t count, int64_t offset) {
    ssize_t got;
    do {
        got = ::pread(fd, buffer, count, offset);
    } while (got < 0 && errno == EINTR);
    // Returns the count read, which may be fewer than asked; zero means end of file, and -1 comes
    // with errno set.
    return got;
}

bool ReadFullyAt(int fd, void* buffer, size_t count, int64_t offset) {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t got = ::pread(fd, out, count, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // errno zero tells the caller that the file ended early rather than that a read
            // failed.
            if (got == 0) errno = 0;
            return false;
        }
        out += got;
        count -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

namespace {

// put is handed the bytes still to go and returns what it wrote, as write does, so a short write
// continues from where it stopped.
template <class Put>
bool WriteAll(const void* buffer, size_t count, Put put) {
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t done = put(in, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = 0;
            return false;
        }
        in += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

bool WriteFully(int fd, const void* buffer, size_t count) {
    return WriteAll(buffer, count, [fd](const char* in, size_t n) { return ::write(fd, in, n); });
}

bool WriteFullyAt(int fd, const void* buffer, size_t count, int64_t offset) {
    return WriteAll(buffer, count, [fd, &offset](const char* in, size_t n) {
        const ssize_t done = ::pwrite(fd, in, n, offset);
        // The offset advances only by the bytes actually written, so the next call after a short
        // write continues at the right place.
        if (done > 0) offset += done;
        return done;
    });
}

}  // namespace pagefold
