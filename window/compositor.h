// Composing the album window: the whole client area, in an off-screen image,
// in one go, so that no intermediate state ever reaches the screen.
#pragma once

#include <cstdint>
#include <vector>

namespace pagefold {

class PixelSurface;
class TPageView;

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
void ComposeFrame(PixelSurface& frame, uint32_t background, const std::vector<TPageView*>& bottomToTop,
                  HiddenViews hidden = HiddenViews::Skip);

}  // namespace pagefold
