// What an album holds, as pagefold-make --list prints it: each picture's
// offset, extent length, size in pixels (or why it cannot be read), EXIF
// orientation and whether the maker turned it upright. Only a
// header's worth of each picture is read, and an extent seen before is not
// read again, so a table of lying offsets costs time in proportion to the
// file, not to its count times its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagefold {

class ReadOnlyFile;

struct AlbumListEntry {
    int32_t Offset = 0;
    int64_t Length = 0;
    std::string Size;  // "640 x 480", or "unreadable (<why>)"
    int Orientation = 1;
    int TurnedFrom = 0;  // the orientation it had before the maker turned it; 0: not turned
};

// Raises "Stream read error" when the trailer does not read.
std::vector<AlbumListEntry> ListAlbumPictures(ReadOnlyFile& file);

}  // namespace pagefold
