#include "album/album_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "album/album_format.h"
#include "base/errors.h"
#include "pictures/jpeg_image.h"

namespace pagefold {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Reason() { return std::strerror(errno); }

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Exception(path + ": cannot read (" + Reason() + ")");
    std::vector<uint8_t> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const std::string why = Reason();
            ::close(fd);
            throw Exception(path + ": cannot read (" + why + ")");
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

// A file that exists under its final name only once Commit() has run.
class PendingFile {
public:
    explicit PendingFile(std::string output) : output_(std::move(output)) {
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
    ~PendingFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_ && !namedPath_.empty()) ::unlink(namedPath_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int64_t Written() const { return written_; }

    // Appends the whole file at `path`.
    void CopyFrom(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw Exception(path + ": cannot read (" + Reason() + ")");
        std::vector<uint8_t> buffer(1 << 20);
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                const std::string why = Reason();
                ::close(fd);
                throw Exception(path + ": cannot read (" + why + ")");
            }
            if (got == 0) break;
            try {
                Write(buffer.data(), static_cast<size_t>(got));
            } catch (...) {
                ::close(fd);
                throw;
            }
        }
        ::close(fd);
    }

    void Write(const void* data, size_t count) {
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

    void Commit() {
        if (::fchmod(fd_, 0755) != 0 || ::fsync(fd_) != 0)
            throw Exception(output_ + ": cannot write (" + Reason() + ")");
        if (namedPath_.empty()) {
            // Give the unnamed file a hidden name beside the output, then
            // rename it over the output in one step.
            const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
            for (int attempt = 0;; ++attempt) {
                std::string candidate = FolderOf(output_) + "/.pagefold-make." + std::to_string(::getpid()) + "." +
                                        std::to_string(attempt);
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

private:
    std::string output_;
    std::string namedPath_;
    int fd_ = -1;
    int64_t written_ = 0;
    bool committed_ = false;
};

void PutLittleEndian32(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

int64_t SizeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw Exception(path + ": cannot read (" + Reason() + ")");
    if (!S_ISREG(info.st_mode)) throw Exception(path + ": not a regular file");
    return info.st_size;
}

}  // namespace

std::vector<int32_t> PlanOffsets(int64_t viewerSize, const std::vector<int64_t>& pictureSizes,
                                 const std::vector<std::string>& pictureNames) {
    std::vector<int32_t> offsets;
    offsets.reserve(pictureSizes.size());
    int64_t offset = viewerSize;
    for (size_t i = 0; i < pictureSizes.size(); ++i) {
        if (offset >= kMaxPictureOffset)
            throw Exception(pictureNames[i] + ": the album would pass 2 GiB; every picture must start below 2 GiB");
        offsets.push_back(static_cast<int32_t>(offset));
        offset += pictureSizes[i];
    }
    return offsets;
}

void MakeAlbum(const std::string& output, const std::string& viewer, const std::vector<std::string>& pictures) {
    // Sizes first: an album that cannot be made is refused before a byte is written.
    std::vector<int64_t> sizes;
    for (const std::string& path : pictures) sizes.push_back(SizeOf(path));
    PlanOffsets(SizeOf(viewer), sizes, pictures);

    PendingFile album(output);
    album.CopyFrom(viewer);
    const int64_t viewerWritten = album.Written();

    std::vector<int64_t> written;
    for (const std::string& path : pictures) {
        std::vector<uint8_t> bytes = ReadWholeFile(path);
        if (bytes.empty()) throw Exception(path + ": not a JPEG picture (the file is empty)");
        try {
            TJPEGImage probe;
            probe.LoadFromBytes(bytes);
        } catch (const Exception& error) {
            throw Exception(path + ": not a JPEG picture (" + error.what() + ")");
        }
        album.Write(bytes.data(), bytes.size());
        written.push_back(static_cast<int64_t>(bytes.size()));
    }
    // The files may have changed since they were measured: the offsets come
    // from what was written.
    const std::vector<int32_t> offsets = PlanOffsets(viewerWritten, written, pictures);

    std::vector<uint8_t> trailer;
    trailer.reserve(offsets.size() * 4 + 4);
    for (int32_t offset : offsets) PutLittleEndian32(trailer, offset);
    PutLittleEndian32(trailer, static_cast<int32_t>(offsets.size()));
    album.Write(trailer.data(), trailer.size());
    album.Commit();
}

}  // namespace pagefold
