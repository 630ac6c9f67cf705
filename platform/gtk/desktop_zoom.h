// A desktop at a fractional scale on X11 (125 %, 150 %, 175 %) keeps GDK's
// window scale at 1 and says so by a larger font resolution (Xft/DPI). The
// album then follows the font: its window and everything it places are
// `zoom` times larger in screen pixels, and it composes at the next whole
// scale above, which the window shows reduced to the zoom. Every screen or
// window coordinate the platform hands to the album, or takes from it, is
// in the album's units: screen pixels divided by the zoom. At zoom 1 (every
// other desktop) nothing changes.
#pragma once

#include "base/geometry.h"

namespace pagefold {

// The zoom for a font resolution of `dpi` (GTK's gtk-xft-dpi / 1024; 96 is
// 100 %) on a desktop whose window scale is `windowScale`: quarter steps
// from 1 to 3, and 1 wherever GDK scales windows itself or the resolution is
// not above 100 %.
double ZoomForFontScale(double dpi, int windowScale);

// The zoom in force (1 until set).
double DesktopZoom();
void SetDesktopZoom(double zoom);
// The scale the album composes at under the zoom (the next whole one).
int ComposingScale();

// Between the album's units and screen pixels: positions rounded, areas
// rounded outwards.
int ToScreen(int units);
int FromScreen(int pixels);
Point ToScreen(Point units);
Point FromScreen(Point pixels);
Rect ToScreenArea(const Rect& units);
Rect FromScreenArea(const Rect& pixels);

}  // namespace pagefold
