/*
 * Implements exact reads at a tracked position and a whole-file read with a size cap. CreatedFile
 * turns the errors of its PendingFile into the program's own "Cannot create file" and "Stream
 * write error", and expects to be built, written, then committed.
 */
#include "base/file_streams.h"

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/pending_file.h"

namespace pagefold {

// A negative count, or a negative position left by Seek, is refused before the size_t cast and the
// read.
void ReadOnlyFile::ReadBuffer(void* buffer, int64_t count) {
    if (count < 0 || position_ < 0) throw ReadError();
    if (!ReadFullyAt(fd_, buffer, static_cast<size_t>(count), position_)) throw ReadError();
    // The position moves only after a full read, so a failed read leaves it where it was.
    position_ += count;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, int64_t maxBytes) {
    std::string problem;
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0) throw OpenError(path, problem);
    ReadOnlyFile file(fd);
    const int64_t size = file.Size();
    // The size is checked before the vector is allocated.
    if (size < 0 || size > maxBytes) throw OutOfResources();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.ReadBuffer(bytes.data(), size);
    return bytes;
}

CreatedFile::CreatedFile(const std::string& fileName) : fileName_(fileName) {
    try {
        file_ = std::make_unique<PendingFile>(fileName);
    } catch (const PendingCreateError&) {
        throw CreateError(fileName);
    }
}

CreatedFile::~CreatedFile() = default;

void CreatedFile::WriteAll(const void* buffer, size_t count) {
    try {
        file_->Write(buffer, count);
    } catch (const PendingWriteError&) {
        throw WriteError();
    }
}

void CreatedFile::CopyFrom(const ReadOnlyFile& source, int64_t offset, int64_t length) {
    try {
        file_->CopyRange(source.Descriptor(), offset, length);
    } catch (const PendingWriteError&) {
        throw WriteError();
    }
}

void CreatedFile::Commit() {
    try {
        // The mode is 0666 less the umask: umask 022 gives 0644.
        file_->Finish(0666 & ~CurrentUmask(), false);
        file_->PutInPlace(false);
    } catch (const PendingWriteError&) {
        throw WriteError();
    } catch (const PendingCreateError&) {
        throw CreateError(fileName_);
    }
}

}  // namespace pagefold
