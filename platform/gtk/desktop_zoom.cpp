/*
 * Holds one process-wide zoom, clamped to 1–3, and converts album units to and from screen pixels
 * with it. Points round to the nearest pixel; areas round outwards.
 */
#include "platform/gtk/desktop_zoom.h"

#include <algorithm>
#include <cmath>

namespace pagefold {
namespace {
double gZoom = 1.0;
}  // namespace

double ZoomForFontScale(double dpi, int windowScale) {
    if (windowScale != 1 || !(dpi > 96.0)) return 1.0;
    // Rounds to the nearest quarter step: a dpi of 144 gives 144 / 96 = 1.5, times 4 = 6, so 1.5;
    // a dpi of 130 gives 5.42, rounded to 5, so 1.25.
    const double zoom = std::round(dpi / 96.0 * 4.0) / 4.0;
    return std::clamp(zoom, 1.0, 3.0);
}

double DesktopZoom() { return gZoom; }
void SetDesktopZoom(double zoom) { gZoom = std::clamp(zoom, 1.0, 3.0); }
// A zoom of 1.25 or 1.5 composes at 2.
int ComposingScale() { return static_cast<int>(std::ceil(gZoom)); }

int ToScreen(int units) { return static_cast<int>(std::lround(units * gZoom)); }
int FromScreen(int pixels) { return static_cast<int>(std::lround(pixels / gZoom)); }
Point ToScreen(Point units) { return Point{ToScreen(units.X), ToScreen(units.Y)}; }
Point FromScreen(Point pixels) { return Point{FromScreen(pixels.X), FromScreen(pixels.Y)}; }

Rect ToScreenArea(const Rect& units) {
    // Flooring the start and ceiling the end covers partly touched pixels: at zoom 1.5, {1,1,3,3}
    // becomes {1,1,5,5}.
    return Rect{static_cast<int>(std::floor(units.Left * gZoom)), static_cast<int>(std::floor(units.Top * gZoom)),
                static_cast<int>(std::ceil(units.Right * gZoom)), static_cast<int>(std::ceil(units.Bottom * gZoom))};
}

Rect FromScreenArea(const Rect& pixels) {
    return Rect{static_cast<int>(std::floor(pixels.Left / gZoom)), static_cast<int>(std::floor(pixels.Top / gZoom)),
                static_cast<int>(std::ceil(pixels.Right / gZoom)), static_cast<int>(std::ceil(pixels.Bottom / gZoom))};
}

}  // namespace pagefold
