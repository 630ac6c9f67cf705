// Puts a window's composed frame (device pixels) on the screen through
// cairo, without copying it: the frame's memory is wrapped as a cairo
// surface, remade only when that memory changes.
#pragma once

#include <cairo.h>

#include "base/geometry.h"

namespace pagefold {

class PixelSurface;

class FramePainter {
public:
    FramePainter() = default;
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // Copies `area` (window pixels) of `frame` onto `cr`; the frame holds
    // `scale` device pixels for each of the window's.
    void Paint(cairo_t* cr, const Rect& area, const PixelSurface& frame, int scale);

private:
    cairo_surface_t* surface_ = nullptr;
    const void* data_ = nullptr;
    int width_ = 0;  // device pixels
    int height_ = 0;
};

}  // namespace pagefold
