// Pictures turned upright when they go into an album. Cameras and phones
// store most portrait pictures sideways with an EXIF orientation that every
// photo viewer honours; the album's viewer shows stored pixels, so the maker
// turns such a picture upright losslessly (in the compressed domain) and sets
// its orientation to 1, keeping its other markers (EXIF, ICC profile).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagefold {

// The picture's EXIF orientation, 1 to 8 (1 when it has none, or an
// unreadable or out-of-range one). `jpeg` may be the picture's first part
// only, as long as it holds the markers before the scan.
int ReadOrientation(const std::vector<uint8_t>& jpeg);

struct UprightPicture {
    std::vector<uint8_t> Bytes;
    // The pixels a lossless turn cannot keep: a partial block at the edge
    // it would move to the picture's top or left is trimmed.
    int TrimmedColumns = 0;
    int TrimmedRows = 0;
};

// Turns the picture of EXIF orientation `orientation` (2 to 8) upright.
// Raises an Exception saying why when the picture cannot be transformed.
UprightPicture TurnUpright(const std::vector<uint8_t>& jpeg, int orientation);

// The comment the maker leaves in a picture it turned, and reads back for
// --list: "pagefold: turned upright from orientation N".
int TurnedFromOrientation(const std::vector<uint8_t>& jpeg);

}  // namespace pagefold
