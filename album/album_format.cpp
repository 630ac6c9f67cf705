/*
 * Reads an album's trailer and the picture extents it implies. ReadTrailer takes the count from
 * the last 4 bytes and the offset table just before them. ExtentLength ends each picture at the
 * next offset, or at the table for the last one. ExtentOf turns length 0 into the whole file and
 * checks the bounds, and ReadExtent reads that checked extent in blocks. The index must be below
 * the offsets' size; none of these functions checks it.
 */
#include "album/album_format.h"

#include "base/little_endian.h"

#include <cstring>

#include "base/errors.h"
#include "base/file_streams.h"

namespace pagefold {
namespace {

constexpr int64_t kCopyBlock = 61440;

}  // namespace

int64_t ExtentLength(const std::vector<int32_t>& offsets, int32_t index, int64_t fileSize) {
    const auto count = static_cast<int32_t>(offsets.size());
    const int64_t start = offsets[static_cast<size_t>(index)];
    if (index < count - 1) return int64_t{offsets[static_cast<size_t>(index) + 1]} - start;
    // The last picture ends where the table starts. For example, a 1000-byte file with offsets
    // {100, 600} has its table at 988, so the lengths are 500 and 388.
    return OffsetTablePosition(fileSize, count) - start;
}

AlbumTrailer ReadTrailer(ReadOnlyFile& file) {
    const int64_t size = file.Size();
    uint8_t raw[4];
    file.Seek(size - 4);
    file.ReadBuffer(raw, 4);

    AlbumTrailer trailer;
    const int32_t count = GetI32(raw);
    const int64_t table = OffsetTablePosition(size, count);
    // Checked before the vector is sized, so a damaged count cannot ask for a negative or
    // oversized buffer. The position is computed in 64 bits, so a huge count only makes it
    // negative.
    if (count < 0 || table < 0) throw ReadError();

    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
    file.Seek(table);
    file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    trailer.Offsets.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < trailer.Offsets.size(); ++i) trailer.Offsets[i] = GetI32(&bytes[i * 4]);
    trailer.Count = count;
    return trailer;
}

Extent ExtentOf(const ReadOnlyFile& file, const std::vector<int32_t>& offsets, int32_t index) {
    const int64_t size = file.Size();
    int64_t start = offsets[static_cast<size_t>(index)];
    int64_t length = ExtentLength(offsets, index, size);
    if (length == 0) {
        // Length 0 is read as "everything": the whole file from its start.
        start = 0;
        length = size;
    }
    // Written as length > size - start so the sum cannot overflow.
    if (start < 0 || length < 0 || start > size || length > size - start) throw ReadError();
    return Extent{start, length};
}

std::vector<uint8_t> ReadExtent(ReadOnlyFile& file, const std::vector<int32_t>& offsets, int32_t index) {
    const auto [start, length] = ExtentOf(file, offsets, index);

    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.Seek(start);
    for (int64_t done = 0; done < length;) {
        // For example, 150000 bytes are read as 61440, 61440, then 27120.
        const int64_t block = length - done < kCopyBlock ? length - done : kCopyBlock;
        file.ReadBuffer(bytes.data() + done, block);
        done += block;
    }
    return bytes;
}

}  // namespace pagefold
