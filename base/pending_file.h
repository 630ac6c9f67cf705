// A file written whole or not at all: made unnamed (or hidden) in the target's
// folder, and put in place under its name in one step only when complete, so
// that an interrupted or failed write never leaves a half-written file, and
// an existing file of the name stays as it was until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pagefold {

class ReadOnlyFile;

class PendingFile {
public:
    // Raises "<output>: cannot create (<reason>)" when the folder takes no
    // new file.
    explicit PendingFile(std::string output);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int64_t Written() const { return written_; }

    // Writes every byte or raises "<output>: cannot write (<reason>)".
    void Write(const void* data, size_t count);
    // Appends the first `length` bytes of `source` (named `sourceName` in
    // messages).
    void CopyFrom(ReadOnlyFile& source, int64_t length, const std::string& sourceName);
    // Gives the file `mode`, flushes it to the disk and puts it in place.
    void Commit(unsigned mode);

private:
    std::string output_;
    std::string namedPath_;
    int fd_ = -1;
    int64_t written_ = 0;
    bool committed_ = false;
};

}  // namespace pagefold
