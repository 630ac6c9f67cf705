/*
 * Places a picture in a box at its own proportions, centred, and snaps to the whole box when the
 * proportions differ by 1 % or less.
 */
#include "pictures/fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pagefold {

Rect FitWithin(int width, int height, int boxWidth, int boxHeight) {
    const Rect box{0, 0, boxWidth, boxHeight};
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return box;
    // Proportions compared as cross products, in 64 bits.
    const int64_t picture = int64_t{width} * boxHeight, page = int64_t{boxWidth} * height;
    if (std::llabs(picture - page) * 100 <= std::min(picture, page)) return box;
    int fittedWidth = boxWidth, fittedHeight = boxHeight;
    // For example, 800 x 400 in a 400 x 300 box compares 240000 with 160000, so it takes the full
    // width; the height rounds 160000/800 to 200, so top is 50 and the result is (0, 50, 400,
    // 250).
    if (picture > page) {  // wider than the box: full width
        fittedHeight = static_cast<int>(std::max<int64_t>(1, (int64_t{boxWidth} * height + width / 2) / width));
    } else {  // taller: full height
        fittedWidth = static_cast<int>(std::max<int64_t>(1, (int64_t{boxHeight} * width + height / 2) / height));
    }
    const int left = (boxWidth - fittedWidth) / 2, top = (boxHeight - fittedHeight) / 2;
    return Rect{left, top, left + fittedWidth, top + fittedHeight};
}

}  // namespace pagefold
