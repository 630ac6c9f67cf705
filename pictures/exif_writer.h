// EXIF written into a JPEG, for the pictures the tests and the sample
// painter make: an orientation, as cameras and phones store portrait
// pictures, and the time the picture was taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagefold {

struct ExifFields {
    int Orientation = 0;  // 1 to 8; 0: no orientation tag
    std::string TakenAt;  // "YYYY:MM:DD HH:MM:SS"; empty: no DateTimeOriginal
    size_t Padding = 0;   // bytes of a user comment, to make the block large
};

// `jpeg` with an EXIF segment holding `fields` right after its start marker.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, const ExifFields& fields);

}  // namespace pagefold
