// Encodes pixels as JPEG. The viewer never encodes; this serves the programs
// that make pictures: the test fixtures, the built-in pictures' generator and
// the demo album.
#pragma once

#include <cstdint>
#include <vector>

namespace pagefold {

struct JpegEncoding {
    int Quality = 90;
    bool Progressive = false;
    // Chroma subsampled 2x2 (the common camera layout) or not at all.
    bool Subsample = true;
    // Chroma subsampled 4x1 instead (4:1:1, as some cameras store video
    // frames and some scanners their pictures).
    bool Subsample4x1 = false;
};

// `rgb` holds width x height pixels, top row first, three bytes R, G, B each
// (or one byte each when `components` is 1).
std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int components,
                                const JpegEncoding& encoding = {});

// Four-component (CMYK) pictures, stored inverted as Adobe's programs write
// them when `adobeInverted` is set.
std::vector<uint8_t> EncodeCmykJpeg(const uint8_t* cmyk, int width, int height, bool adobeInverted);

}  // namespace pagefold
