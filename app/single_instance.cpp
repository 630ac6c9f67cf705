#include "app/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "album/temporary_copy.h"
#include "base/errors.h"
#include "base/private_folder.h"

namespace pagefold {
namespace {

// Opens (creating) a lock file in the private folder `folder`.
int OpenLockFile(int folder, const std::string& name, const std::string& path) {
    std::string problem;
    const int fd = OpenPrivateFile(folder, name.c_str(), O_RDWR | O_CREAT, 0600, &problem);
    if (fd < 0) throw EFOpenError(path, problem);
    return fd;
}

int Lock(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

std::string TokenFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        const int folder = OpenPrivateFolder(runtime, false);
        if (folder >= 0) {
            ::close(folder);
            std::string path = runtime;
            if (path.back() != '/') path += '/';
            return path;
        }
    }
    return PrivateFolderPath();
}

SingleInstanceToken::SingleInstanceToken(const std::string& folderPath) {
    const std::string path = folderPath + kTokenName;
    std::string problem;
    const int folder = OpenPrivateFolder(folderPath, true, &problem);
    if (folder < 0) throw EFOpenError(path, problem);
    int gate = -1;
    try {
        gate = OpenLockFile(folder, std::string(kTokenName) + ".gate", path + ".gate");
        fd_ = OpenLockFile(folder, kTokenName, path);
    } catch (...) {
        if (gate >= 0) ::close(gate);
        ::close(folder);
        throw;
    }
    ::close(folder);
    // Only one starter at a time tests and takes: the gate is held for the
    // few system calls below, and released by the kernel if we die in them.
    Lock(gate, LOCK_EX);
    if (Lock(fd_, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds a reference: the token is ours. Turning the lock into
        // a shared one may let go of it for a moment; the gate keeps every
        // other starter out meanwhile.
        owned_ = true;
        Lock(fd_, LOCK_SH);
    } else {
        existed_ = true;
        Lock(fd_, LOCK_SH);
    }
    ::close(gate);
}

SingleInstanceToken::~SingleInstanceToken() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace pagefold
