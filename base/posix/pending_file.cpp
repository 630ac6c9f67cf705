#include "base/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <algorithm>
#include <vector>

#include "base/errors.h"
#include "base/file_descriptor.h"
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

// The hidden name of the pending file in making, for the signal handler:
// plain memory that the handler only reads.
char gNamedPath[4096];
volatile sig_atomic_t gNamed = 0;

void Remember(const std::string& path) {
    gNamed = 0;
    if (path.empty() || path.size() >= sizeof gNamedPath) return;
    std::memcpy(gNamedPath, path.c_str(), path.size() + 1);
    gNamed = 1;
}

void Forget() { gNamed = 0; }

void OnSignal(int signal) {
    if (gNamed) ::unlink(gNamedPath);
    // Then end as the signal would have ended the process.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// What has the name may be replaced when it is a file or a link (which is
// replaced, not followed); a folder, a FIFO, a device or a socket is not ours
// to replace.
void CheckReplaceable(const std::string& output) {
    struct stat info {};
    if (::lstat(output.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw PendingCreateError(output + ": cannot create (" +
                                 (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file") + ")");
}

}  // namespace

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void RemovePendingFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

PendingFile::PendingFile(std::string output) : output_(std::move(output)) {
    CheckReplaceable(output_);
    const std::string folder = FolderOf(output_);
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // File systems without unnamed files: a hidden named one instead
        // (made new, never through a link), removed again on every failure.
        std::string pattern = folder + "/.pagefold.XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) throw PendingCreateError(output_ + ": cannot create (" + Reason() + ")");
        namedPath_ = pattern;
        Remember(namedPath_);
    }
}

PendingFile::~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !namedPath_.empty()) {
        ::unlink(namedPath_.c_str());
        Forget();
    }
}

void PendingFile::Write(const void* data, size_t count) {
    if (!WriteFully(fd_, data, count))
        throw PendingWriteError(output_ + ": cannot write (" + (errno != 0 ? Reason() : "disk full") + ")");
    written_ += static_cast<int64_t>(count);
}

void PendingFile::CopyRange(int fd, int64_t offset, int64_t length) {
    const int64_t end = offset + length;
    // In the kernel first (no copy through our memory; on some file systems
    // no copy at all); by reads and writes where it does not serve.
    while (offset < end) {
        loff_t from = offset;
        const ssize_t copied = ::copy_file_range(fd, &from, fd_, nullptr, static_cast<size_t>(end - offset), 0);
        if (copied > 0) {
            offset += copied;
            written_ += copied;
            continue;
        }
        if (copied == 0) throw ReadError();  // the source ended early
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) break;
        throw PendingWriteError(output_ + ": cannot write (" + Reason() + ")");
    }
    CopyRangeThroughMemory(fd, offset, end);
}

void PendingFile::Finish(mode_t mode, bool durable) {
    if (::fchmod(fd_, mode) != 0 || (durable && ::fsync(fd_) != 0))
        throw PendingWriteError(output_ + ": cannot write (" + Reason() + ")");
}

void PendingFile::PutInPlace(bool durable) {
    if (namedPath_.empty()) {
        // Give the unnamed file a hidden name beside the output, then
        // rename it over the output in one step.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0;; ++attempt) {
            std::string candidate =
                FolderOf(output_) + "/.pagefold." + std::to_string(::getpid()) + "." + std::to_string(attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                namedPath_ = candidate;
                Remember(namedPath_);
                break;
            }
            if (errno != EEXIST || attempt > 100)
                throw PendingCreateError(output_ + ": cannot create (" + Reason() + ")");
        }
    }
    // A late write error (a full disk, a quota on a network file system)
    // shows in close(): the file is not put in place then.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw PendingWriteError(output_ + ": cannot write (" + Reason() + ")");
    // A rename replaces what has the name (a file, or a link) without
    // opening or following it.
    CheckReplaceable(output_);
    if (::rename(namedPath_.c_str(), output_.c_str()) != 0) {
        const std::string why = Reason();
        throw PendingCreateError(output_ + ": cannot create (" + why + ")");
    }
    committed_ = true;
    Forget();
    if (durable) {
        const int folder = ::open(FolderOf(output_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
}

}  // namespace pagefold
