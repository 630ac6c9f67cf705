/*
 * Opens folders and files that only the running user owns, refusing links, other owners and
 * folders that others can enter. Each check is made on the opened descriptor, not on the name. A
 * refusal returns -1, and when a problem string is passed, it receives a reason. A -1 with an
 * empty reason means an ordinary failure, with errno holding why. The file also makes, finds and
 * removes private folders under the user's temporary root.
 */
#include "base/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/file_descriptor.h"

namespace pagefold {
namespace {

void Say(std::string* problem, const std::string& text) {
    if (problem) *problem = text;
}

}  // namespace

int OpenPrivateFolder(const std::string& path, bool create, std::string* problem) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Say(problem, "");
    // A folder that already exists is accepted here and vetted below; its mode is not changed.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Say(problem, "the folder " + folder + " cannot be made");
        return -1;
    }
    // O_NOFOLLOW makes the open fail when the final name is a link; the lstat below only chooses
    // the wording.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0)
            Say(problem, S_ISLNK(info.st_mode) ? folder + " is a symbolic link, not a folder of yours"
                                               : folder + " is not a folder");
        return -1;
    }
    struct stat info {};
    // The folder must belong to the effective user and grant nothing to group or others: 0700
    // passes, while 0750 is refused as open to other users.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        Say(problem, "the folder " + folder + " belongs to another user");
    } else if ((info.st_mode & 077) != 0) {
        Say(problem, "the folder " + folder + " is open to other users");
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

int OpenPrivateFile(int folder, const char* name, int flags, int mode, std::string* problem) {
    Say(problem, "");
    // O_NONBLOCK keeps a named pipe planted under the name from stalling the open; anything but a
    // regular file is refused just after.
    const int fd = ::openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // Only a link gets a reason; any other failure leaves the problem empty, with errno
        // holding why.
        if (errno == ELOOP) Say(problem, std::string(name) + " is a symbolic link");
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Say(problem, std::string(name) + " is not a regular file");
    } else if (info.st_uid != ::geteuid()) {
        Say(problem, std::string(name) + " belongs to another user");
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

int OpenPrivateFileToRead(int folder, const char* name, std::string* problem) {
    return OpenPrivateFile(folder, name, O_RDONLY, 0, problem);
}

// O_EXCL with O_NOFOLLOW makes the call fail when anything, a link included, already has the name,
// so a returned file is new with mode 0600.
int CreatePrivateFile(int folder, const char* name) {
    return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void RemovePrivateName(int folder, const char* name) { ::unlinkat(folder, name, 0); }

std::string UserNumber() { return std::to_string(::geteuid()); }

std::string UserTemporaryRoot() {
    const char* tmpdir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, and trailing slashes are trimmed, so /var/tmp/
    // becomes /var/tmp.
    std::string root = (tmpdir && *tmpdir) ? tmpdir : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string MakeFreshPrivateFolder(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    // mkdtemp replaces the six X characters with a unique suffix and makes the folder with mode
    // 0700; if it fails, the result is an empty string.
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

void RemovePrivateFolder(const std::string& path) {
    // Removal goes only through a folder that passes the private checks; otherwise nothing is
    // removed.
    const FileDescriptor folder(OpenPrivateFolder(path, false));
    if (!folder.valid()) return;
    // fdopendir takes over the duplicate, so closedir leaves the descriptor that the unlinks use
    // open.
    if (DIR* entries = ::fdopendir(::dup(folder.get()))) {
        // Entries are unlinked without recursion, so a subfolder inside stays, and then the rmdir
        // below leaves the folder too.
        while (const dirent* entry = ::readdir(entries))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(folder.get(), entry->d_name, 0);
        ::closedir(entries);
    }
    std::string bare = path;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    ::rmdir(bare.c_str());
}

}  // namespace pagefold
