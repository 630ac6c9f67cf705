// The single-instance token "laytfzvierrhrt", per user. On Windows it is the
// named mutex of that name in the session (single_instance_windows.cpp). On
// Linux it is a lock file of that
// name in the user's private runtime folder. A process holds a reference to
// the token by holding a shared lock on the file for its whole life, so the
// kernel drops the reference when the process ends, crash or not; the token
// exists while any process holds one.
//
// Testing for the token and taking a reference are one indivisible step:
// starters pass one at a time through a second lock (the gate), and the
// first to find no reference holder owns the token. Of albums started at the
// same moment exactly one runs. Where the file system has no flock, record
// locks of the open file serve; where it has neither, every start runs.
#pragma once

#include <string>

struct flock;

namespace pagefold {

inline constexpr const char* kTokenName = "laytfzvierrhrt";

// $XDG_RUNTIME_DIR when it is set and private to the user, else the private
// folder of the temporary copy. Ends in "/".
std::string TokenFolder();

class SingleInstanceToken {
public:
    // Tests for the token in `folder` (made private when missing) and takes a
    // reference to it. Raises "Cannot open file <path>" when the folder or the
    // lock file cannot be trusted (a symlink, a folder, someone else's file).
    explicit SingleInstanceToken(const std::string& folder = TokenFolder());
    ~SingleInstanceToken();
    SingleInstanceToken(const SingleInstanceToken&) = delete;
    SingleInstanceToken& operator=(const SingleInstanceToken&) = delete;

    // True when another process held a reference: this start is refused.
    bool Existed() const { return existed_; }
    // True when the folder's file system takes no locks of either kind (flock,
    // open-file-description record locks): the start runs, untested.
    bool Unchecked() const { return unchecked_; }
    // True for the process that created the token, until it gives up
    // ownership (nothing waits on ownership; only existence is tested).
    bool Owned() const { return owned_; }
    void ReleaseOwnership() { owned_ = false; }

private:
#ifdef _WIN32
    void* mutex_ = nullptr;  // the mutex's handle
#else
    int fd_ = -1;
#endif
    bool existed_ = false;
    bool owned_ = false;
    bool unchecked_ = false;
};

#ifndef _WIN32
// The lock calls the token makes, replaceable by tests that play a file
// system without locks.
struct TokenLockFunctions {
    int (*Flock)(int fd, int operation);
    int (*OfdLock)(int fd, int command, struct flock* lock);
};
extern TokenLockFunctions TokenLocks;
#endif

}  // namespace pagefold
