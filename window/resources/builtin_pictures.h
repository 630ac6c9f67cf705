// The two pictures built into the album window: the frame background,
// painted by frame_painting.cpp as make_builtin_pictures.cpp paints it into
// frame_background.bmp, and the album cover, which that program made and the
// build embeds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/jpeg_image.h"

namespace pagefold {

// Paints the frame background and decodes the cover on a thread of their
// own, for the window made later: the program starts this first, so that
// both are ready by the time the display is open.
void PrepareBuiltinPictures();

// 320 x 240, 24-bit: the one prepared, the first time, else painted now.
Bitmap LoadFrameBackground();
// The cover as prepared, decoded in `format`, the first time it is asked
// for; nothing when it was not prepared, or in another format.
std::optional<Bitmap> PreparedCover(JpegPixelFormat format);
// 825 x 1149, baseline JPEG bytes.
std::vector<uint8_t> AlbumCoverJpeg();

}  // namespace pagefold
