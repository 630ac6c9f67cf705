#include "album/temporary_copy.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errors.h"
#include "base/private_folder.h"

namespace pagefold {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

std::string TemporaryRoot() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string root = (tmpdir && *tmpdir) ? tmpdir : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

namespace {

Descriptor OpenFolder(bool create) { return Descriptor(OpenPrivateFolder(PrivateFolderPath(), create)); }

// Copies all of `from` into `to`: the kernel's in-file copy where the file
// systems allow it, else sendfile, else plain reads and writes.
bool CopyContents(int from, int to) {
    struct stat info {};
    if (::fstat(from, &info) != 0) return false;
    off_t inOffset = 0, outOffset = 0;
    const off_t size = info.st_size;

    while (inOffset < size) {
        const ssize_t copied =
            ::copy_file_range(from, &inOffset, to, &outOffset, static_cast<size_t>(size - inOffset), 0);
        if (copied > 0) continue;
        if (copied < 0 && errno == EINTR) continue;
        break;
    }
    while (inOffset < size) {
        if (::lseek(to, outOffset, SEEK_SET) != outOffset) return false;
        const ssize_t copied = ::sendfile(to, from, &inOffset, static_cast<size_t>(size - inOffset));
        if (copied > 0) {
            outOffset += copied;
            continue;
        }
        if (copied < 0 && errno == EINTR) continue;
        break;
    }
    char buffer[1 << 16];
    while (inOffset < size) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, inOffset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(to, buffer + done, static_cast<size_t>(got - done), outOffset);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
            outOffset += put;
        }
        inOffset += got;
    }
    return true;
}

}  // namespace

std::string PrivateFolderPath() { return TemporaryRoot() + "/pagefold-" + std::to_string(::geteuid()) + "/"; }

std::string TemporaryCopyPath() { return PrivateFolderPath() + kTemporaryCopyName; }

bool CopyToTemporaryCopy(const std::string& executable) {
    const Descriptor folder = OpenFolder(true);
    if (!folder.valid()) return false;
    // Whatever stands at the name goes first, so that a failed copy never
    // leaves an earlier album to be shown in its place. Removing a symlink or
    // a hard link touches only the name, never the file it leads to.
    ::unlinkat(folder.get(), kTemporaryCopyName, 0);
    const Descriptor source(::open(executable.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) return false;
    const Descriptor target(
        ::openat(folder.get(), kTemporaryCopyName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.valid()) return false;
    if (!CopyContents(source.get(), target.get())) {
        ::unlinkat(folder.get(), kTemporaryCopyName, 0);
        return false;
    }
    return true;
}

ReadOnlyFile OpenTemporaryCopy() {
    std::string problem;
    const Descriptor folder(OpenPrivateFolder(PrivateFolderPath(), false, &problem));
    if (folder.valid()) {
        const int file = OpenPrivateFile(folder.get(), kTemporaryCopyName, O_RDONLY, 0, &problem);
        if (file >= 0) return ReadOnlyFile(file);
    }
    throw EFOpenError(TemporaryCopyPath(), problem);
}

void DeleteTemporaryCopy() {
    const Descriptor folder = OpenFolder(false);
    if (folder.valid()) ::unlinkat(folder.get(), kTemporaryCopyName, 0);
}

}  // namespace pagefold
