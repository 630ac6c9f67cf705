// The album window's frame background, painted: a wooden picture frame
// around a dark board with the book's spine in its shadow. Painted in the
// design's own 320 x 240 units at any size, so that a desktop at 200 % or
// 300 % gets it at its device pixels.
#pragma once

#include "pictures/bitmap.h"

namespace pagefold {

// The background at `width` x `height` pixels, 24-bit. At 320 x 240 it is
// the picture built into the window (window/resources/frame_background.bmp).
Bitmap PaintFrameBackground(int width, int height);

}  // namespace pagefold
