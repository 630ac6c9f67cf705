/*
 * Pixel routines for the full-screen view, each writing straight into a PixelSurface. LayPicture
 * blacks the screen and places the picture at its fitted rectangle, resampling only when the
 * pixels are not already that size. ShadeBox and LayText then blend over that through one
 * per-channel mix, so the picture must be laid before boxes and text. CopyArea restores a region
 * from another surface of the same size.
 */
#include "window/full_screen_painting.h"

#include <algorithm>

#include "pictures/fitting.h"
#include "pictures/resampling.h"

namespace pagefold {
namespace {

// `over` laid on `under` at `alpha` out of 255 of the way, per channel.
uint32_t Mix(uint32_t under, uint32_t over, int alpha) {
    // The result is always opaque; only the low three bytes are blended. Example: under 0, over
    // 255, alpha 128 gives (255*128+127)/255 = 128 in each channel.
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int u = static_cast<int>((under >> shift) & 0xFF);
        const int o = static_cast<int>((over >> shift) & 0xFF);
        const int mixed = u + ((o - u) * alpha + 127) / 255;
        result |= static_cast<uint32_t>(mixed) << shift;
    }
    return result;
}

}  // namespace

Rect PlaceOnScreen(const PixelSurface& screen, int width, int height) {
    return FitWithin(width, height, screen.Width(), screen.Height());
}

void LayPicture(PixelSurface& screen, const Bitmap& bitmap, int width, int height) {
    screen.Fill(PackColour(0, 0, 0));
    if (bitmap.Empty()) return;
    const Rect place = PlaceOnScreen(screen, width, height);
    const Rect whole{0, 0, screen.Width(), screen.Height()};
    // A bitmap already at the place's size is drawn without resampling.
    if (bitmap.Width() == place.Width() && bitmap.Height() == place.Height()) {
        StretchDraw(screen, whole, place, bitmap);
        return;
    }
    StretchDraw(screen, whole, place, Resampled(bitmap, place.Width(), place.Height()));
}

void ShadeBox(PixelSurface& screen, const Rect& box, int opacity) {
    const Rect area = Intersection(box, Rect{0, 0, screen.Width(), screen.Height()});
    // A box wholly off screen, or no opacity, leaves the screen untouched.
    if (area.IsEmpty() || opacity <= 0) return;
    for (int y = area.Top; y < area.Bottom; ++y) {
        uint32_t* row = screen.Row(y);
        for (int x = area.Left; x < area.Right; ++x) row[x] = Mix(row[x], PackColour(0, 0, 0), opacity);
    }
}

void LayText(PixelSurface& screen, const TextMask& text, Point at, uint32_t colour, int opacity) {
    if (opacity <= 0) return;
    const Rect area = Intersection(Rect{at.X, at.Y, at.X + text.Width, at.Y + text.Height},
                                   Rect{0, 0, screen.Width(), screen.Height()});
    for (int y = area.Top; y < area.Bottom; ++y) {
        uint32_t* row = screen.Row(y);
        for (int x = area.Left; x < area.Right; ++x) {
            const int coverage = text.At(x - at.X, y - at.Y);
            // Coverage and opacity combine with the same rounding: coverage 255 at opacity 128
            // gives (32640+127)/255 = 128; zero coverage leaves the pixel as it is.
            if (coverage) row[x] = Mix(row[x], colour, (coverage * opacity + 127) / 255);
        }
    }
}

void CopyArea(const PixelSurface& from, PixelSurface& to, const Rect& area) {
    // Clipping to the smaller of the two surfaces keeps every row and column inside both.
    const Rect clipped =
        Intersection(area, Rect{0, 0, std::min(from.Width(), to.Width()), std::min(from.Height(), to.Height())});
    for (int y = clipped.Top; y < clipped.Bottom; ++y)
        std::copy(from.Row(y) + clipped.Left, from.Row(y) + clipped.Right, to.Row(y) + clipped.Left);
}

}  // namespace pagefold
