// A file written whole or not at all: made unnamed (or under a hidden name)
// in the target's folder, never through a link, and put in place under its
// name in one step only when complete. An interrupted or failed write never
// leaves a half-written file, and an existing file of the name (or a link
// planted there) stays as it was until then and is then replaced, not written
// through. A name held by anything else (a folder, a FIFO, a device) is
// refused before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

#include "base/errors.h"

namespace pagefold {

class ReadOnlyFile;

// What went wrong, for callers that word their own messages.
class PendingCreateError : public Exception {
public:
    using Exception::Exception;
};
class PendingWriteError : public Exception {
public:
    using Exception::Exception;
};

class PendingFile {
public:
    // Raises "<output>: cannot create (<reason>)" (a PendingCreateError)
    // when the folder takes no new file.
    explicit PendingFile(std::string output);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int64_t Written() const { return written_; }

    // Writes every byte or raises "<output>: cannot write (<reason>)" (a
    // PendingWriteError).
    void Write(const void* data, size_t count);
    // Appends the first `length` bytes of `source` (named `sourceName` in
    // messages).
    void CopyFrom(ReadOnlyFile& source, int64_t length, const std::string& sourceName);
    // Appends `length` bytes of the file `fd` from `offset`, copied by the
    // kernel where it can. Raises PendingWriteError when they cannot be
    // written, ReadError when they cannot all be read.
    void CopyRange(int fd, int64_t offset, int64_t length);
    // Gives the file `mode`; with `durable`, flushes it to the disk. Raises
    // "<output>: cannot write (<reason>)".
    void Finish(mode_t mode, bool durable);
    // Puts the finished file in place under its name (with `durable`, the
    // folder's entry is flushed too). Raises "<output>: cannot create
    // (<reason>)".
    void PutInPlace(bool durable);
    // Both, durably.
    void Commit(mode_t mode) {
        Finish(mode, true);
        PutInPlace(true);
    }

private:
    // Appends bytes [offset, end) of the file `fd`, read into memory.
    void CopyRangeThroughMemory(int fd, int64_t offset, int64_t end);

    std::string output_;
    std::string namedPath_;
    int fd_ = -1;
    int64_t written_ = 0;
    bool committed_ = false;
};

// The process's file-creation mask (not changed by asking).
mode_t CurrentUmask();

// SIGINT, SIGTERM and SIGHUP remove the named temporary file of a pending
// file before the process ends as the signal would end it (where unnamed
// files are not to be had, a pending file has a hidden name). For the maker,
// which has no event loop.
void RemovePendingFilesOnSignals();

}  // namespace pagefold
