/*
 * Opens files for reading only when they prove to be regular files, and ReadOnlyFile owns the
 * resulting descriptor. The open never waits on a pipe or device. The type is checked on the open
 * descriptor rather than on the name, so what is checked is what gets read. On refusal the
 * descriptor is closed and problem holds a readable reason.
 */
#include "base/file_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "base/file_descriptor.h"

namespace pagefold {

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), position_(other.position_) {
    // The moved-from file gives up its descriptor, so its destructor does not close it.
    other.fd_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        position_ = other.position_;
        other.fd_ = -1;
    }
    return *this;
}

int64_t ReadOnlyFile::Size() const {
    struct stat info {};
    // A descriptor that cannot be inspected counts as an empty file.
    if (::fstat(fd_, &info) != 0) return 0;
    return info.st_size;
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Takes ownership of fd: returns it when it is a regular file, and otherwise closes it and returns
// -1 with problem set. A negative fd means the open failed, and errno still holds why.
int CheckedRegular(int fd, std::string& problem) {
    if (fd < 0) {
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = std::string("not a regular file (") + KindOf(info.st_mode) + ")";
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag only kept the open
    // from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // An empty problem marks success.
    problem.clear();
    return fd;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string& problem) {
    return CheckedRegular(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), problem);
}

}  // namespace pagefold
