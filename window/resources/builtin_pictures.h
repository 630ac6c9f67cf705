// The two pictures built into the album window: the frame background and the
// album cover, made by make_builtin_pictures.cpp and embedded at build time.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/bitmap.h"

namespace pagefold {

// 320 x 240, 24-bit.
Bitmap LoadFrameBackground();
// 825 x 1149, baseline JPEG bytes.
std::vector<uint8_t> AlbumCoverJpeg();

}  // namespace pagefold
