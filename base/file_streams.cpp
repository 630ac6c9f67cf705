#include "base/file_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/pending_file.h"

namespace pagefold {

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), position_(other.position_) {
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
    if (::fstat(fd_, &info) != 0) return 0;
    return info.st_size;
}

void ReadOnlyFile::ReadBuffer(void* buffer, int64_t count) {
    if (count < 0 || position_ < 0) throw ReadError();
    if (!ReadFullyAt(fd_, buffer, static_cast<size_t>(count), position_)) throw ReadError();
    position_ += count;
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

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
    problem.clear();
    return fd;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string& problem) {
    return CheckedRegular(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), problem);
}

int OpenRegularFileAt(int folder, const std::string& name, std::string& problem) {
    return CheckedRegular(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), problem);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, int64_t maxBytes) {
    std::string problem;
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0) throw OpenError(path, problem);
    ReadOnlyFile file(fd);
    const int64_t size = file.Size();
    if (size < 0 || size > maxBytes) throw OutOfResources();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.ReadBuffer(bytes.data(), size);
    return bytes;
}

CreatedFile::CreatedFile(const std::string& fileName) : fileName_(fileName) {
    try {
        file_ = std::make_unique<PendingFile>(fileName);
    } catch (const PendingCreateError&) {
        throw CreateError(fileName);
    }
}

CreatedFile::~CreatedFile() = default;

void CreatedFile::WriteAll(const void* buffer, size_t count) {
    try {
        file_->Write(buffer, count);
    } catch (const PendingWriteError&) {
        throw WriteError();
    }
}

void CreatedFile::CopyFrom(const ReadOnlyFile& source, int64_t offset, int64_t length) {
    try {
        file_->CopyRange(source.Descriptor(), offset, length);
    } catch (const PendingWriteError&) {
        throw WriteError();
    }
}

void CreatedFile::Commit() {
    try {
        file_->Finish(0666 & ~CurrentUmask(), false);
        file_->PutInPlace(false);
    } catch (const PendingWriteError&) {
        throw WriteError();
    } catch (const PendingCreateError&) {
        throw CreateError(fileName_);
    }
}

}  // namespace pagefold
