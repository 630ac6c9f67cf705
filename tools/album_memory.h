// What the viewer holds at once while a page turns: the decoded pictures of
// every page on screen. An album whose turn shows more than the viewer's
// memory for pictures leaves a page empty there, so the maker warns of it.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/jpeg_decoder.h"

namespace pagefold {

struct TooLargeTogether {
    std::vector<int32_t> Pictures;  // every picture of a turn past the budget, in album order
    uint64_t Most = 0;              // the most memory one turn needs
};

// The pictures of the album with `headers` (in album order) that some turn
// shows together within more than `budget`: their bitmaps, and the
// library's working memory for the one being decoded.
TooLargeTogether PicturesTooLargeTogether(const std::vector<JpegHeader>& headers, uint64_t budget);

}  // namespace pagefold
