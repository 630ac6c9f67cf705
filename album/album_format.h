// The album archive: the viewer's bytes, then each picture's JPEG bytes back
// to back, then one signed 32-bit little-endian offset per picture, then the
// signed 32-bit count. A picture ends where the next begins; the last ends
// where the offset table begins. Nothing else marks a file as an album.
#pragma once

#include <cstdint>
#include <vector>

namespace pagefold {

class ReadOnlyFile;

// Pictures must start below this offset, the largest a 32-bit offset holds.
inline constexpr int64_t kMaxPictureOffset = int64_t{1} << 31;

struct AlbumTrailer {
    int32_t Count = 0;
    std::vector<int32_t> Offsets;
};

// Where the offset table of `count` pictures starts in a file of `fileSize`.
inline int64_t OffsetTablePosition(int64_t fileSize, int32_t count) { return fileSize - 4 - 4 * int64_t{count}; }

// Length of picture `index`'s extent, in 64 bits. Offsets are taken as they
// stand: the result may be zero or negative for a damaged table.
int64_t ExtentLength(const std::vector<int32_t>& offsets, int32_t index, int64_t fileSize);

// Reads the count and the offset table. Raises "Stream read error" when the
// file is too short for them, and for a count that is negative or whose
// table would start before the file does, before allocating anything.
AlbumTrailer ReadTrailer(ReadOnlyFile& file);

// Where picture `index`'s bytes lie: an extent of length 0 stands for the
// whole file. Raises "Stream read error" for an extent that does not lie
// inside the file.
struct Extent {
    int64_t Start = 0;
    int64_t Length = 0;
};
Extent ExtentOf(const ReadOnlyFile& file, const std::vector<int32_t>& offsets, int32_t index);

// Reads picture `index`'s bytes in blocks of at most 61440 bytes, each read in
// full. An extent of length 0 stands for the whole file. Raises
// "Stream read error" for an extent that does not lie inside the file.
std::vector<uint8_t> ReadExtent(ReadOnlyFile& file, const std::vector<int32_t>& offsets, int32_t index);

}  // namespace pagefold
