#include "base/pending_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/errors.h"
#include "base/file_streams.h"

namespace pagefold {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

PendingFile::PendingFile(std::string output) : output_(std::move(output)) {
    const std::string folder = FolderOf(output_);
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // File systems without unnamed files: a hidden named one instead,
        // removed again on every failure.
        std::string pattern = folder + "/.pagefold-make.XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) throw Exception(output_ + ": cannot create (" + Reason() + ")");
        namedPath_ = pattern;
    }
}

PendingFile::~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !namedPath_.empty()) ::unlink(namedPath_.c_str());
}

void PendingFile::Write(const void* data, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (count > 0) {
        const ssize_t put = ::write(fd_, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw Exception(output_ + ": cannot write (" + (put < 0 ? Reason() : "disk full") + ")");
        bytes += put;
        count -= static_cast<size_t>(put);
        written_ += put;
    }
}

void PendingFile::CopyFrom(ReadOnlyFile& source, int64_t length, const std::string& sourceName) {
    std::vector<uint8_t> buffer(1 << 20);
    source.Seek(0);
    while (length > 0) {
        const int64_t chunk = std::min<int64_t>(length, static_cast<int64_t>(buffer.size()));
        try {
            source.ReadBuffer(buffer.data(), chunk);
        } catch (const Exception&) {
            throw Exception(sourceName + ": cannot read (the file ended early or could not be read)");
        }
        Write(buffer.data(), static_cast<size_t>(chunk));
        length -= chunk;
    }
}

void PendingFile::Commit(unsigned mode) {
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) throw Exception(output_ + ": cannot write (" + Reason() + ")");
    if (namedPath_.empty()) {
        // Give the unnamed file a hidden name beside the output, then
        // rename it over the output in one step.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0;; ++attempt) {
            std::string candidate =
                FolderOf(output_) + "/.pagefold-make." + std::to_string(::getpid()) + "." + std::to_string(attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                namedPath_ = candidate;
                break;
            }
            if (errno != EEXIST || attempt > 100) throw Exception(output_ + ": cannot create (" + Reason() + ")");
        }
    }
    if (::rename(namedPath_.c_str(), output_.c_str()) != 0) {
        const std::string why = Reason();
        ::unlink(namedPath_.c_str());
        namedPath_.clear();
        throw Exception(output_ + ": cannot create (" + why + ")");
    }
    committed_ = true;
}

}  // namespace pagefold
