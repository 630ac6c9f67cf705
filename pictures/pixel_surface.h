// PixelSurface: a top-down image of 32-bit pixels 0xFFRRGGBB (in memory blue,
// green, red, 255), the format the screen takes without conversion. The
// window composes every frame into one.
//
// StretchDraw copies a whole bitmap into a rectangle by picking pixels: every
// destination pixel takes the colour of one source pixel, whole rows and
// columns are dropped or repeated, nothing is blended. A rectangle with
// Right < Left (or Bottom < Top) mirrors the picture along that axis.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/graphic.h"

namespace pagefold {

class Bitmap;

class PixelSurface {
public:
    PixelSurface() = default;
    PixelSurface(int width, int height, uint32_t fill = 0xFF000000u);

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Data() const { return pixels_.data(); }
    uint32_t* Data() { return pixels_.data(); }
    void Fill(uint32_t colour);
    // Gives the surface a new size, keeping its memory where it can; the
    // pixels are then undefined until drawn.
    void Resize(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Packs a colour as the surface stores it.
constexpr uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

// The rows StretchDraw picks from `bitmap` for a destination `height` rows
// tall, as a bitmap of that height: stretched to that height it gives the
// same pixels as `bitmap` does, while reading a fraction of the memory.
Bitmap RowsPickedFor(const Bitmap& bitmap, int height);

// Draws `bitmap` stretched into `dest`, touching only pixels inside `clip`
// and the surface.
void StretchDraw(PixelSurface& surface, const Rect& clip, const Rect& dest, const Bitmap& bitmap);

// A canvas over a surface with a clipping rectangle.
class SurfaceCanvas : public Canvas {
public:
    SurfaceCanvas(PixelSurface& surface, const Rect& clip) : surface_(surface), clip_(clip) {}
    void StretchDraw(const Rect& dest, const Bitmap& bitmap) override;

private:
    PixelSurface& surface_;
    Rect clip_;
};

}  // namespace pagefold
