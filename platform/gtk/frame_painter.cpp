/*
 * Wraps a frame's own pixel memory as a cached cairo surface and fills the asked area from it.
 * Only the frame's address or size changing makes a new surface.
 */
#include "platform/gtk/frame_painter.h"

#include "pictures/pixel_surface.h"

namespace pagefold {

FramePainter::~FramePainter() {
    if (surface_) cairo_surface_destroy(surface_);
}

void FramePainter::Paint(cairo_t* cr, const Rect& area, const PixelSurface& frame, int scale) {
    // The same memory and size keep the cached surface, so a new frame in the same buffer shows
    // without rewrapping.
    if (!surface_ || data_ != frame.Data() || width_ != frame.Width() || height_ != frame.Height()) {
        if (surface_) cairo_surface_destroy(surface_);
        // The frame's pixels are 0xFFRRGGBB words: cairo's RGB24 as it stands.
        surface_ = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(frame.Data())), CAIRO_FORMAT_RGB24,
            frame.Width(), frame.Height(), frame.Width() * 4);
        // With the device scale set, the surface is measured in window pixels, so the fill
        // rectangle below needs no scaling.
        cairo_surface_set_device_scale(surface_, scale, scale);
        data_ = frame.Data();
        width_ = frame.Width();
        height_ = frame.Height();
    } else {
        // Dirty marking is in device pixels: at scale 2, area {10,10,20,20} marks 20,20 with size
        // 20 by 20.
        cairo_surface_mark_dirty_rectangle(surface_, area.Left * scale, area.Top * scale, area.Width() * scale,
                                           area.Height() * scale);
    }
    // SOURCE replaces the destination instead of blending over it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_rectangle(cr, area.Left, area.Top, area.Width(), area.Height());
    cairo_fill(cr);
}

}  // namespace pagefold
