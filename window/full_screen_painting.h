// The pixels of the full-screen view: a picture laid on black at its own
// proportions, and text laid over it (its caption, a picture's error) on a
// shaded box, at any opacity, so that a caption can fade.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "pictures/bitmap.h"
#include "pictures/pixel_surface.h"
#include "platform/desktop.h"

namespace pagefold {

// Where a picture of `width` x `height` lies on a screen of that surface's
// size: as large as fits, centred (pictures/fitting.h).
Rect PlaceOnScreen(const PixelSurface& screen, int width, int height);

// Fills `screen` black and lays `bitmap` (the pixels of a picture of
// `width` x `height`, perhaps already reduced) at its place: taken as it is
// when it has that place's size, else brought to it by area averaging (or,
// for a picture smaller than its place, by picking).
void LayPicture(PixelSurface& screen, const Bitmap& bitmap, int width, int height);

// Darkens `box` of `screen` towards black by `opacity` (0 to 255) of the
// way.
void ShadeBox(PixelSurface& screen, const Rect& box, int opacity);

// Lays `text` in `colour` with its top-left corner at `at`, each pixel at
// its coverage times `opacity` (0 to 255); what lies outside the screen is
// left out.
void LayText(PixelSurface& screen, const TextMask& text, Point at, uint32_t colour, int opacity);

// Copies `area` (device pixels) of `from` onto `to`, both of one size.
void CopyArea(const PixelSurface& from, PixelSurface& to, const Rect& area);

}  // namespace pagefold
