/*
 * Builds the page a photograph lies on, in device pixels (the page size times `scale`). The
 * picture is fitted inside the page at its own proportions, and the space around it is filled with
 * paper colour. DrawsThroughPage tells whether that page is needed at all; PageImage makes it.
 */
#include "window/page_layout.h"

#include <algorithm>
#include <cstring>

#include "pictures/fitting.h"
#include "pictures/resampling.h"
#include "window/page_view.h"

namespace pagefold {
namespace {

Rect PlaceOnPage(const PageView& view, const Graphic& picture, int scale) {
    return FitWithin(picture.Width(), picture.Height(), view.PageSize.X * scale, view.PageSize.Y * scale);
}

}  // namespace

// No page is needed for an empty page size. One is needed when the fitted picture leaves paper
// showing, or when the bitmap is larger than the page and so must be reduced.
bool DrawsThroughPage(const PageView& view, const Graphic& picture, const Bitmap& bitmap, int scale) {
    if (view.PageSize.X <= 0 || view.PageSize.Y <= 0) return false;
    const int width = view.PageSize.X * scale, height = view.PageSize.Y * scale;
    const Rect place = PlaceOnPage(view, picture, scale);
    const bool fills = place == Rect{0, 0, width, height};
    return !fills || bitmap.Width() > width || bitmap.Height() > height;
}

Bitmap PageImage(const PageView& view, const Graphic& picture, const Bitmap& bitmap, int scale) {
    const int width = view.PageSize.X * scale, height = view.PageSize.Y * scale;
    const Rect place = PlaceOnPage(view, picture, scale);
    Bitmap page;
    page.SetSizeUnpainted(width, height);
    // The colour's bytes are laid lowest first, 3 bytes for each pixel.
    const uint8_t paper[3] = {static_cast<uint8_t>(kPaperColour), static_cast<uint8_t>(kPaperColour >> 8),
                              static_cast<uint8_t>(kPaperColour >> 16)};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = page.MutableRow(y);
        for (int x = 0; x < width; ++x) std::memcpy(row + static_cast<size_t>(x) * 3, paper, 3);
    }
    // Example: a 400x300 picture on a 100x150 page at scale 2 fits as 200x150 on a 200x300 page,
    // centred 75 rows down. A bitmap already 200x150 at 24 bits is copied as it is.
    const bool asItIs =
        bitmap.Width() == place.Width() && bitmap.Height() == place.Height() && bitmap.BitsPerPixel() == 24;
    const Bitmap placed = asItIs ? bitmap : Resampled(bitmap, place.Width(), place.Height());
    // Each row copies 3 bytes for each pixel of the place, starting at the place's left edge.
    const size_t run = static_cast<size_t>(place.Width()) * 3;
    for (int y = 0; y < place.Height(); ++y)
        std::memcpy(page.MutableRow(place.Top + y) + static_cast<size_t>(place.Left) * 3, placed.Row(y), run);
    return page;
}

}  // namespace pagefold
