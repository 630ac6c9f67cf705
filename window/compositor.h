// Composing the album window: the whole client area, in an off-screen image,
// in one go, so that no intermediate state ever reaches the screen.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/pixel_surface.h"

namespace pagefold {

class PageView;

enum class HiddenViews { Skip, Draw };

// Fills `frame` with `background`, then draws every visible page view that
// has a picture and a non-empty covered area, bottom to top, each stretched
// onto its rectangle (mirrored for a negative width) and clipped to its
// covered area. A JPEG picture decodes at its first draw; a failure there is
// raised and the frame is then unfinished.
//
// With HiddenViews::Skip, a view lying wholly under an opaque view above it
// is decoded (so pictures decode, and fail, exactly when they would) but not
// drawn: the frame comes out the same, faster.
void ComposeFrame(PixelSurface& frame, uint32_t background, const std::vector<PageView*>& bottomToTop,
                  HiddenViews hidden = HiddenViews::Skip);

// The same composition for the window's every frame, faster: each view keeps
// its picture scaled to its current size (a rendition, drawn row by row as
// frames need them), so a frame in which a view's picture and size did not
// change copies rows instead of picking pixels again; and only the pixels
// inside `area` are composed, the rest of `frame` being kept from earlier
// frames. Every visible picture is decoded
// as ComposeFrame decodes it. The pixels are those ComposeFrame draws.
//
// At a device scale above 1 (a desktop at 200 % or 300 %) the frame holds
// that many device pixels for each of the window's, every view and `area`
// in window pixels: each view's rendition is made at device size, from its
// picture's pixels (a page's photograph reduced for a page of that size).
class Compositor {
public:
    void Compose(PixelSurface& frame, uint32_t background, const std::vector<PageView*>& bottomToTop, const Rect& area,
                 int scale = 1);

    // Makes the renditions a coming frame will want, ahead of it: those of
    // the views whose pictures are decoded already (nothing is decoded
    // here), hidden ones too, such as the pages a click has just loaded
    // under the turning ones.
    void Prepare(const std::vector<PageView*>& bottomToTop, int scale = 1);

private:
    struct Rendition {
        uint64_t pixels = 0;
        uint64_t generation = 0;
        int width = 0;  // the view's width, negative when mirrored
        int height = 0;
        PixelSurface image;
        std::vector<bool> ready;  // which rows of `image` are drawn
        // The page a photograph lies on, made from the picture's pixels.
        uint64_t pagePixels = 0;
        uint64_t pageGeneration = 0;
        Bitmap page;
        // The rows the view's height picks from a taller picture.
        uint64_t rowsPixels = 0;
        uint64_t rowsGeneration = 0;
        Bitmap rows;
    };
    // The view's rendition with at least rows fromRow to toRow (of the view)
    // drawn: a rendition is drawn row by row as frames need its rows.
    const PixelSurface& RenditionFor(const PageView& view, const Bitmap& bitmap, int fromRow, int toRow, int scale);

    std::unordered_map<const PageView*, Rendition> renditions_;
};

}  // namespace pagefold
