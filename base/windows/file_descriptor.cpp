// Descriptors are the C runtime's (_open_osfhandle over a system handle);
// reads and writes at a position go to the handle with an OVERLAPPED
// offset, so that they share no file position.
#include "base/file_descriptor.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

#include "base/windows/wide_text.h"

namespace pagefold {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Splits the 64-bit offset into the two 32-bit halves that OVERLAPPED takes: offset 0x100000010
// gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED At(int64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return at;
}

// The most one system read or write moves.
constexpr size_t kMostAtOnce = size_t{1} << 30;

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) _close(fd_);
}

// Skips self-assignment, which would otherwise close the very descriptor it then keeps.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) _close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// Copies the system handle rather than the runtime's slot, then wraps the copy in a new
// descriptor. If no descriptor can be made, the copy is closed and an empty FileDescriptor is
// returned.
FileDescriptor DuplicateDescriptor(int fd) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), HandleOf(fd), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        SetErrnoFrom(GetLastError());
        return FileDescriptor();
    }
    const int duplicate = _open_osfhandle(reinterpret_cast<intptr_t>(copy), 0);
    if (duplicate < 0) CloseHandle(copy);
    return FileDescriptor(duplicate);
}

int64_t ReadSomeAt(int fd, void* buffer, size_t count, int64_t offset) {
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    // Asks for at most 1 GiB at a time so the count fits a DWORD. A short read is returned as it
    // is, and callers loop over it.
    if (!ReadFile(HandleOf(fd), buffer, static_cast<DWORD>(count < kMostAtOnce ? count : kMostAtOnce), &got, &at)) {
        const DWORD error = GetLastError();
        // A read at or past the end, given an offset, reports ERROR_HANDLE_EOF; it is returned as
        // 0 bytes.
        if (error == ERROR_HANDLE_EOF) return 0;
        SetErrnoFrom(error);
        return -1;
    }
    return got;
}

bool ReadFullyAt(int fd, void* buffer, size_t count, int64_t offset) {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        const int64_t got = ReadSomeAt(fd, out, count, offset);
        if (got <= 0) {
            // errno 0 marks an early end of the file rather than a system error, and
            // CopyFileContents reports that case as the album ending early.
            if (got == 0) errno = 0;
            return false;
        }
        out += got;
        count -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

bool WriteFully(int fd, const void* buffer, size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        DWORD done = 0;
        // With no OVERLAPPED, this writes at the descriptor's current position, which the system
        // moves forward.
        if (!WriteFile(HandleOf(fd), in, static_cast<DWORD>(count < kMostAtOnce ? count : kMostAtOnce), &done,
                       nullptr)) {
            SetErrnoFrom(GetLastError());
            return false;
        }
        // A write that moves nothing is reported as a failure with errno 0, instead of looping
        // without progress.
        if (done == 0) {
            errno = 0;
            return false;
        }
        in += done;
        count -= done;
    }
    return true;
}

bool WriteFullyAt(int fd, const void* buffer, size_t count, int64_t offset) {
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        OVERLAPPED at = At(offset);
        DWORD done = 0;
        if (!WriteFile(HandleOf(fd), in, static_cast<DWORD>(count < kMostAtOnce ? count : kMostAtOnce), &done, &at)) {
            SetErrnoFrom(GetLastError());
            return false;
        }
        if (done == 0) {
            errno = 0;
            return false;
        }
        in += done;
        count -= done;
        offset += done;
    }
    return true;
}

}  // namespace pagefold
