// A photograph on its page: the page's paper, and the picture on it at its
// own proportions (pictures/fitting.h), brought to its size by area
// averaging (pictures/resampling.h).
#pragma once

#include <cstdint>

#include "pictures/bitmap.h"
#include "pictures/pixel_surface.h"

namespace pagefold {

class PageView;

// The paper of the album's pages: a warm light tone, around a picture that
// does not fill its page.
inline constexpr uint32_t kPaperColour = PackColour(238, 233, 222);

// Whether `view` shows `bitmap` (the pixels of `picture`) through a page
// image: a page whose picture does not fill it as it is. A picture that
// fills its page and is no larger than it is stretched as it is.
// `scale` device pixels for each of the window's.
bool DrawsThroughPage(const PageView& view, const Graphic& picture, const Bitmap& bitmap, int scale = 1);

// The page of `view` with `bitmap` on it: `view.PageSize`, paper, the
// picture at its place (the proportions of `picture`, whose pixels `bitmap`
// holds, perhaps already reduced).
Bitmap PageImage(const PageView& view, const Graphic& picture, const Bitmap& bitmap, int scale = 1);

}  // namespace pagefold
