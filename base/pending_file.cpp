/*
 * Appends bytes from other files to a pending file by reading them into a buffer of at most one
 * mebibyte. Each piece goes through Write, so the written count and write errors are kept in one
 * place.
 */
#include "base/pending_file.h"

#include <algorithm>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_streams.h"

namespace pagefold {

void PendingFile::CopyFrom(ReadOnlyFile& source, int64_t length, const std::string& sourceName) {
    std::vector<uint8_t> buffer(1 << 20);
    // Copying always starts at the source's first byte, wherever an earlier read left its
    // position.
    source.Seek(0);
    while (length > 0) {
        const int64_t chunk = std::min<int64_t>(length, static_cast<int64_t>(buffer.size()));
        try {
            source.ReadBuffer(buffer.data(), chunk);
        } catch (const Exception&) {
            // Only read failures are reworded with the source's name; a failure inside Write
            // passes through as it was raised.
            throw Exception(sourceName + ": cannot read (the file ended early or could not be read)");
        }
        Write(buffer.data(), static_cast<size_t>(chunk));
        length -= chunk;
    }
}

void PendingFile::CopyRangeThroughMemory(int fd, int64_t offset, int64_t end) {
    // The buffer is no larger than the range, so copying 300 bytes allocates 300 bytes, not a
    // mebibyte.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(end - offset, int64_t{1} << 20)));
    while (offset < end) {
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(end - offset, static_cast<int64_t>(buffer.size())));
        // A range the file cannot fully supply raises ReadError, and the short piece is not
        // written.
        if (!ReadFullyAt(fd, buffer.data(), chunk, offset)) throw ReadError();
        Write(buffer.data(), chunk);
        offset += static_cast<int64_t>(chunk);
    }
}

}  // namespace pagefold
