#include "album/temporary_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/private_folder.h"
#include "base/program_end.h"

namespace pagefold {
namespace {

using Descriptor = FileDescriptor;

}  // namespace

std::string TemporaryRoot() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string root = (tmpdir && *tmpdir) ? tmpdir : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

namespace {

Descriptor OpenFolder(bool create) { return Descriptor(OpenPrivateFolder(PrivateFolderPath(), create)); }

// The copy goes in pieces, and the program's end stops it between two: a
// large album does not hold up a termination signal.
constexpr size_t kCopyPiece = size_t{16} << 20;

// Copies all of `from` into `to`: the kernel's in-file copy where the file
// systems allow it, else sendfile, else plain reads and writes. Returns ""
// when the copy is whole, else why not.
std::string CopyContents(int from, int to, const std::atomic<bool>* cancel) {
    struct stat info {};
    if (::fstat(from, &info) != 0) return std::strerror(errno);
    off_t inOffset = 0, outOffset = 0;
    const off_t size = info.st_size;
    const auto piece = [&] { return std::min(static_cast<size_t>(size - inOffset), kCopyPiece); };
    const char* const stopped = "the program is ending";

    while (inOffset < size) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return stopped;
        const ssize_t copied = ::copy_file_range(from, &inOffset, to, &outOffset, piece(), 0);
        if (copied > 0) continue;
        if (copied < 0 && errno == EINTR) continue;
        break;
    }
    while (inOffset < size) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return stopped;
        if (::lseek(to, outOffset, SEEK_SET) != outOffset) return std::strerror(errno);
        const ssize_t copied = ::sendfile(to, from, &inOffset, piece());
        if (copied > 0) {
            outOffset += copied;
            continue;
        }
        if (copied < 0 && errno == EINTR) continue;
        break;
    }
    char buffer[1 << 16];
    while (inOffset < size) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return stopped;
        const size_t block = std::min(piece(), sizeof buffer);
        if (!ReadFullyAt(from, buffer, block, inOffset) || !WriteFullyAt(to, buffer, block, outOffset))
            return errno ? std::strerror(errno) : "the album ended early";
        inOffset += static_cast<off_t>(block);
        outOffset += static_cast<off_t>(block);
    }
    return "";
}

}  // namespace

namespace {

// The private folder this process uses, chosen once for each temporary root.
struct ChosenFolder {
    std::string root;
    std::string path;
    bool fresh = false;  // made with mkdtemp: removed with the copy
};

ChosenFolder& Chosen() {
    static ChosenFolder chosen;
    return chosen;
}

}  // namespace

std::string PrivateFolderPath() {
    ChosenFolder& chosen = Chosen();
    const std::string root = TemporaryRoot();
    if (chosen.root == root && !chosen.path.empty()) return chosen.path;
    const std::string standard = root + "/pagefold-" + std::to_string(::geteuid());
    chosen = ChosenFolder{root, standard + "/", false};
    const int folder = OpenPrivateFolder(standard, true);
    if (folder >= 0) {
        ::close(folder);
        return chosen.path;
    }
    // The usual name is taken by something we cannot trust (another user
    // may have made it first): a fresh private folder beside it instead. If
    // none can be made, the usual one stays, and opening it says what is wrong.
    std::string pattern = standard + ".XXXXXX";
    if (::mkdtemp(pattern.data())) chosen = ChosenFolder{root, pattern + "/", true};
    return chosen.path;
}

std::string TemporaryCopyPath() { return PrivateFolderPath() + kTemporaryCopyName; }

std::string CopyToTemporaryCopy(const std::string& executable, const std::atomic<bool>* cancel) {
    std::string problem;
    const Descriptor folder(OpenPrivateFolder(PrivateFolderPath(), true, &problem));
    if (!folder.valid()) return problem;
    // Whatever stands at the name goes first, so that a failed copy never
    // leaves an earlier album to be shown in its place. Removing a symlink or
    // a hard link touches only the name, never the file it leads to.
    ::unlinkat(folder.get(), kTemporaryCopyName, 0);
    std::string why;
    const Descriptor source(OpenRegularFile(executable, why));
    if (!source.valid()) return "the album " + executable + " " + why;
    const Descriptor target(
        ::openat(folder.get(), kTemporaryCopyName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.valid()) return std::string("the copy cannot be made (") + std::strerror(errno) + ")";
    why = CopyContents(source.get(), target.get(), cancel);
    if (!why.empty()) {
        ::unlinkat(folder.get(), kTemporaryCopyName, 0);
        return "the copy failed (" + why + ")";
    }
    return "";
}

ReadOnlyFile OpenTemporaryCopy() {
    std::string problem;
    const Descriptor folder(OpenPrivateFolder(PrivateFolderPath(), false, &problem));
    if (folder.valid()) {
        const int file = OpenPrivateFile(folder.get(), kTemporaryCopyName, O_RDONLY, 0, &problem);
        if (file >= 0) return ReadOnlyFile(file);
    }
    throw OpenError(TemporaryCopyPath(), problem);
}

void DeleteTemporaryCopy() {
    const Descriptor folder = OpenFolder(false);
    if (!folder.valid()) return;
    ::unlinkat(folder.get(), kTemporaryCopyName, 0);
    if (!Chosen().fresh) return;
    // A fresh folder is this process's alone: it goes with everything in it.
    if (DIR* entries = ::fdopendir(::dup(folder.get()))) {
        while (const dirent* entry = ::readdir(entries))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(folder.get(), entry->d_name, 0);
        ::closedir(entries);
    }
    std::string path = Chosen().path;
    path.pop_back();
    ::rmdir(path.c_str());
}

}  // namespace pagefold
