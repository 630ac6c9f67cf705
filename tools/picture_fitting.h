// Pictures fitted for sharing: a picture larger than a box (the long edge, or
// a width and a height) is decoded at the largest DCT scaling that keeps at
// least its fitted size, brought to that size by area averaging, and
// encoded again; its markers (EXIF with the new size, ICC profile, comments)
// go with it. A picture that fits already goes in unchanged, bytes and all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace pagefold {

struct FitBox {
    int Width = 0;
    int Height = 0;
};

// "2560" (a square box: the long edge) or "2560x1440". Raises a UsageError
// saying what is wrong.
FitBox ParseFitBox(const std::string& text);

// The size a picture of `width` x `height` takes in `box`: its proportions
// kept, as large as fits, at least a pixel each way; nothing when it fits
// already.
std::optional<Point> FittedSize(int width, int height, const FitBox& box);

struct FitEncoding {
    int Quality = 90;
    // The picture's EXIF orientation is kept as it is (the pixels stay as
    // stored); otherwise it is set to 1, the pixels being upright.
    bool KeepOrientation = false;
};

// `jpeg` at `size` (from FittedSize): one decode, one encode. Colour is
// subsampled 2 x 2 unless the source keeps full-resolution colour; a gray
// picture stays gray. Raises an Exception saying why it cannot be done.
std::vector<uint8_t> FitPicture(const std::vector<uint8_t>& jpeg, Point size, const FitEncoding& encoding);

}  // namespace pagefold
