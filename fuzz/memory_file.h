// The fuzz input as a file the code under test reads with pread: an
// anonymous in-memory file holding exactly the input's bytes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// The open file's descriptor, or -1 when none could be made.
inline int MemoryFile(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) return -1;
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return fd;
}
