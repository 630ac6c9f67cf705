#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "album/temporary_copy.h"
#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/private_folder.h"

namespace pagefold {
namespace {

// Opens (creating) a lock file in the private folder `folder`.
int OpenLockFile(int folder, const std::string& name, const std::string& path) {
    std::string problem;
    const int fd = OpenPrivateFile(folder, name.c_str(), O_RDWR | O_CREAT, 0600, &problem);
    if (fd < 0) throw OpenError(path, problem);
    return fd;
}

int SystemFlock(int fd, int operation) { return ::flock(fd, operation); }
int SystemOfdLock(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

enum class LockResult { Taken, Held, Unsupported };

// A lock on the whole file, tied to the open file (released when it closes):
// flock where the file system has it, else an open-file-description record
// lock (NFS and some FUSE file systems have only those).
LockResult Lock(int fd, bool exclusive, bool wait) {
    int result;
    do {
        result = TokenLocks.Flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result == 0) return LockResult::Taken;
    if (errno == EWOULDBLOCK) return LockResult::Held;
    struct flock record {};
    record.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    record.l_whence = SEEK_SET;
    do {
        result = TokenLocks.OfdLock(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &record);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return LockResult::Taken;
    if (errno == EAGAIN || errno == EACCES) return LockResult::Held;
    return LockResult::Unsupported;
}

}  // namespace

TokenLockFunctions TokenLocks{SystemFlock, SystemOfdLock};

std::string TokenFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        if (FileDescriptor(OpenPrivateFolder(runtime, false)).valid()) {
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
    const FileDescriptor folder(OpenPrivateFolder(folderPath, true, &problem));
    if (!folder.valid()) throw OpenError(path, problem);
    const FileDescriptor gate(OpenLockFile(folder.get(), std::string(kTokenName) + ".gate", path + ".gate"));
    fd_ = OpenLockFile(folder.get(), kTokenName, path);
    // Only one starter at a time tests and takes: the gate is held for the
    // few system calls below, and released by the kernel if we die in them.
    const LockResult gated = Lock(gate.get(), true, true);
    const LockResult test = gated == LockResult::Unsupported ? gated : Lock(fd_, true, false);
    if (test == LockResult::Taken) {
        // Nobody holds a reference: the token is ours. Turning the lock into
        // a shared one may let go of it for a moment; the gate keeps every
        // other starter out meanwhile.
        owned_ = true;
        Lock(fd_, false, true);
    } else if (test == LockResult::Held) {
        existed_ = true;
        Lock(fd_, false, true);
    } else {
        // A file system without locks: no start can be told from another.
        // Refusing every start would lock the user out; this one runs.
        owned_ = true;
        unchecked_ = true;
        std::fprintf(stderr, "pagefold: %s takes no locks, so a second album started now would not be refused\n",
                     folderPath.c_str());
    }
}

SingleInstanceToken::~SingleInstanceToken() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace pagefold
