// Where the album window first appears: centred on the virtual desktop (all
// monitors), each coordinate truncated and never below 0. The desktop's own
// origin is not added.
#pragma once

#include <algorithm>

#include "base/geometry.h"

namespace pagefold {

inline Point CentredPosition(const Rect& virtualDesktop, int width, int height) {
    return Point{std::max(0, (virtualDesktop.Width() - width) / 2),
                 std::max(0, (virtualDesktop.Height() - height) / 2)};
}

}  // namespace pagefold
