#include "window/resources/builtin_pictures.h"

#include <cstddef>

#include "pictures/bitmap_file.h"

extern const unsigned char kFrameBackgroundBmp[];
extern const std::size_t kFrameBackgroundBmp_size;
extern const unsigned char kAlbumCoverJpg[];
extern const std::size_t kAlbumCoverJpg_size;

namespace pagefold {

Bitmap LoadFrameBackground() { return DecodeBitmapFile(kFrameBackgroundBmp, kFrameBackgroundBmp_size); }

std::vector<uint8_t> AlbumCoverJpeg() {
    return std::vector<uint8_t>(kAlbumCoverJpg, kAlbumCoverJpg + kAlbumCoverJpg_size);
}

}  // namespace pagefold
