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

class ReadOnlyFile;

// What the maker reads of a picture's markers, wherever in its header they
// lie (only the segments before the first scan are read).
struct PictureMarkers {
    int Orientation = 1;  // 1 to 8; 1 when there is none, or an unreadable one
    int TurnedFrom = 0;   // the orientation the maker turned it from, or 0
    std::string TakenAt;  // EXIF DateTimeOriginal, "YYYY:MM:DD HH:MM:SS", or ""
};
PictureMarkers ReadPictureMarkers(int fd, int64_t start, int64_t span);
PictureMarkers ReadPictureMarkers(const std::vector<uint8_t>& jpeg);

// The picture's EXIF orientation, 1 to 8, from its bytes in memory.
int ReadOrientation(const std::vector<uint8_t>& jpeg);
// The comment the maker leaves in a picture it turned, read back for --list:
// "pagefold: turned upright from orientation N". 0 when there is none.
int TurnedFromOrientation(const std::vector<uint8_t>& jpeg);

// Reads the picture that `file` holds (`size` bytes) for turning: only as
// far as its end-of-image marker, and only when turning it stays within
// what the viewer allows all its pictures: decoding work of at most 24
// passes over it, and the transform's memory (its coefficients, twice over
// where the turn needs a second set, and the bytes in and out) within the
// viewer's 1 GiB. Raises an Exception saying why otherwise, before anything
// large is allocated.
std::vector<uint8_t> ReadForTurning(ReadOnlyFile& file, int64_t size, int orientation);

struct UprightPicture {
    std::vector<uint8_t> Bytes;
    // The pixels a lossless turn cannot keep: a partial block at the edge
    // it would move to the picture's top or left is trimmed.
    int TrimmedColumns = 0;
    int TrimmedRows = 0;
    // A picture smaller than one block of its colour sampling cannot be
    // turned losslessly at all: it is decoded, turned and encoded again.
    bool Reencoded = false;
};

// Turns the picture of EXIF orientation `orientation` (2 to 8) upright. A
// warning of the JPEG library (a missing end marker, say) is no failure.
// Raises an Exception saying why when the picture cannot be turned; the
// result is checked, so a turn reported is a turn made.
UprightPicture TurnUpright(const std::vector<uint8_t>& jpeg, int orientation);

// `image`, a picture encoded anew from the pixels of `original`, with
// `original`'s markers: its EXIF (`image`'s size set in place, and
// orientation 1 unless `keepOrientation`), ICC profile, other APPn segments
// and comments; JFIF's and Adobe's segments stay `image`'s own.
std::vector<uint8_t> WithMarkersOf(const std::vector<uint8_t>& image, const std::vector<uint8_t>& original,
                                   bool keepOrientation = false);

}  // namespace pagefold
