// Files as the program reads and writes them: a read-only file whose reads
// either deliver every byte asked for or raise "Stream read error", and a
// file made in create mode whose writes either take every byte or raise
// "Stream write error".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pagefold {

class PendingFile;

class ReadOnlyFile {
public:
    // Takes ownership of an open descriptor.
    explicit ReadOnlyFile(int fd) : fd_(fd) {}
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int64_t Size() const;
    int64_t Position() const { return position_; }
    // The open descriptor, for reads that go their own way (pread).
    int Descriptor() const { return fd_; }
    // Any position may be set; reading from one outside the file fails.
    void Seek(int64_t position) { position_ = position; }
    // Reads exactly `count` bytes at the current position and moves past
    // them, or raises "Stream read error".
    void ReadBuffer(void* buffer, int64_t count);

private:
    int fd_ = -1;
    int64_t position_ = 0;
};

// Opens `path` for reading if it is a regular file. The open never waits (a
// FIFO or a device name does not block it) and the kind is checked on the
// descriptor opened, so a name swapped in between cannot slip through.
// Returns the descriptor, or -1 with `problem` saying why, to follow the
// file's name: "cannot be read (No such file or directory)", "not a regular
// file (a named pipe)" and the like.
int OpenRegularFile(const std::string& path, std::string& problem);

// The whole file at `path`. Raises "Cannot open file <path>: why" when it
// cannot be opened or is not a regular file, "Out of system resources" when it is larger than `maxBytes`, and
// "Stream read error" when it cannot be read in full.
std::vector<uint8_t> ReadFileBytes(const std::string& path, int64_t maxBytes);

// A file written whole or not at all: nothing appears under its name until
// Commit() puts the complete file there, replacing what had the name (a file,
// or a link planted there, which is not followed). A name held by a folder, a
// FIFO or a device is refused: nothing is opened through it.
class CreatedFile {
public:
    // Starts a new file for `fileName` in its folder; raises
    // "Cannot create file <name>" when the folder takes none.
    explicit CreatedFile(const std::string& fileName);
    ~CreatedFile();
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

    // Writes every byte or raises "Stream write error".
    void WriteAll(const void* buffer, size_t count);
    // Writes `length` bytes of `source` from `offset` (copied by the kernel
    // where it can), or raises "Stream read error" or "Stream write error".
    void CopyFrom(const ReadOnlyFile& source, int64_t offset, int64_t length);
    // Puts the file in place, readable and writable as the umask allows.
    // Raises "Stream write error" when its bytes did not all reach the disk,
    // "Cannot create file <name>" when it cannot take the name. Without a
    // Commit nothing is left.
    void Commit();

private:
    std::string fileName_;
    std::unique_ptr<PendingFile> file_;
};

}  // namespace pagefold
