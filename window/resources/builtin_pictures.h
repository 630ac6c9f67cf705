// The two pictures built into the album window: the frame background,
// painted by frame_painting.cpp as make_builtin_pictures.cpp paints it into
// frame_background.bmp, and the album cover, which that program made and the
// build embeds.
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
