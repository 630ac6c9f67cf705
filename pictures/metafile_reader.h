// Reading back the metafiles this program writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/bitmap.h"

namespace pagefold {

// Reads back a metafile of the kind we write (enhanced, placeable or plain
// Windows metafile): the bitmap its stretched copy draws, and the size of the
// drawing in pixels. Raises "Invalid metafile" for anything else.
Bitmap ReadMetafileBitmap(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx);

}  // namespace pagefold
