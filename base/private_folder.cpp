/*
 * Opens a private folder or file and returns a descriptor only when the opened object passes its
 * checks. The object must not be a link, and a folder or regular file must be owned by the
 * effective user. A folder must also grant nothing to others. A refusal closes the descriptor,
 * returns -1 and gives a reason when problem is passed.
 */
#include "base/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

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
    // EEXIST is not an error: a folder already there is checked below like a new one.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Say(problem, "the folder " + folder + " cannot be made");
        return -1;
    }
    // With O_NOFOLLOW a link as the final name fails the open; lstat then only picks the message.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0)
            Say(problem, S_ISLNK(info.st_mode) ? folder + " is a symbolic link, not a folder of yours"
                                               : folder + " is not a folder");
        return -1;
    }
    struct stat info {};
    // A failed fstat is reported as foreign ownership as well.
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
    // Opened without waiting, so a named pipe under the name cannot stall the call before its type
    // is checked.
    const int fd = ::openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // Other open failures leave the problem empty, with the reason in errno.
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

}  // namespace pagefold
