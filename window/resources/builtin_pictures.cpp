#include "window/resources/builtin_pictures.h"

#include <cstddef>

#include "window/resources/frame_painting.h"

extern const unsigned char kAlbumCoverJpg[];
extern const std::size_t kAlbumCoverJpg_size;

namespace pagefold {

// Painted, not embedded: the painting takes a few milliseconds, the bitmap
// would be 230 KB of every album.
Bitmap LoadFrameBackground() { return PaintFrameBackground(320, 240); }

std::vector<uint8_t> AlbumCoverJpeg() {
    return std::vector<uint8_t>(kAlbumCoverJpg, kAlbumCoverJpg + kAlbumCoverJpg_size);
}

}  // namespace pagefold
