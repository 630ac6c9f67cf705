/*
 * Implements the surface's buffer operations and the nearest-pixel stretch that draws bitmaps onto
 * it. StretchDraw orders a possibly mirrored destination, clips it, works out one source byte
 * offset per drawn column, then fills each row from the source row that PickSource chooses.
 * RowsPickedFor uses the same row choice, so its bitmap draws the same pixels.
 */
#include "pictures/pixel_surface.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pictures/bitmap.h"

namespace pagefold {

PixelSurface::PixelSurface(int width, int height, uint32_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void PixelSurface::Fill(uint32_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void PixelSurface::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * height);
}

namespace {

// Source index for destination index j of n, over a source of size s: the
// centre of destination pixel j maps into source pixel floor((2j+1)s / 2n).
// Monotonic, spans the whole source, same result for both directions.
inline int PickSource(int64_t j, int64_t n, int64_t s) { return static_cast<int>(((2 * j + 1) * s) / (2 * n)); }

}  // namespace

void StretchDraw(PixelSurface& surface, const Rect& clip, const Rect& dest, const Bitmap& bitmap) {
    if (bitmap.Empty()) return;
    const bool mirrorX = dest.Right < dest.Left;
    const bool mirrorY = dest.Bottom < dest.Top;
    const int x0 = std::min(dest.Left, dest.Right), x1 = std::max(dest.Left, dest.Right);
    const int y0 = std::min(dest.Top, dest.Bottom), y1 = std::max(dest.Top, dest.Bottom);
    const int width = x1 - x0, height = y1 - y0;
    if (width == 0 || height == 0) return;

    // Only the part inside dest, the clip and the surface is drawn. j is still measured from the
    // unclipped dest, so the pixels shown match those of an unclipped draw.
    const int cx0 = std::max({x0, clip.Left, 0});
    const int cx1 = std::min({x1, clip.Right, surface.Width()});
    const int cy0 = std::max({y0, clip.Top, 0});
    const int cy1 = std::min({y1, clip.Bottom, surface.Height()});
    if (cx0 >= cx1 || cy0 >= cy1) return;

    const int sourceWidth = bitmap.Width(), sourceHeight = bitmap.Height();
    const bool eightBit = bitmap.BitsPerPixel() == 8;
    const int bytesPerPixel = eightBit ? 1 : 3;

    // Byte offset within a source row for each destination column drawn.
    std::vector<int> columns(static_cast<size_t>(cx1 - cx0));
    for (int x = cx0; x < cx1; ++x) {
        // Mirroring counts j from the far edge: with x0 = 10 and x1 = 14 mirrored, column 10 takes
        // j = 3.
        const int j = mirrorX ? (x1 - 1 - x) : (x - x0);
        // Four source columns into six: j = 0..5 gives (2j + 1) * 4 / 12 = 0, 1, 1, 2, 3, 3.
        columns[static_cast<size_t>(x - cx0)] = PickSource(j, width, sourceWidth) * bytesPerPixel;
    }

    // Each palette entry is packed once, so the 8-bit inner loop does one lookup per pixel.
    std::array<uint32_t, 256> palette{};
    if (eightBit) {
        const ColourTable& table = bitmap.Colours();
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = PackColour(table[i].red, table[i].green, table[i].blue);
    }

    const size_t runBytes = static_cast<size_t>(cx1 - cx0) * sizeof(uint32_t);
    int previousSourceRow = -1;
    const uint32_t* previousRow = nullptr;
    for (int y = cy0; y < cy1; ++y) {
        const int j = mirrorY ? (y1 - 1 - y) : (y - y0);
        const int sourceRow = PickSource(j, height, sourceHeight);
        uint32_t* out = surface.Row(y) + cx0;
        // When rows pick the same source row, as in enlarging, the finished run is copied, not
        // recomputed. previousRow then points at the copy, which holds the same pixels.
        if (sourceRow == previousSourceRow) {
            std::memcpy(out, previousRow, runBytes);
            previousRow = out;
            continue;
        }
        const uint8_t* in = bitmap.Row(sourceRow);
        const int* column = columns.data();
        const size_t count = columns.size();
        if (eightBit) {
            for (size_t i = 0; i < count; ++i) out[i] = palette[in[column[i]]];
        } else {
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = in + column[i];
                // Source pixels are stored blue, green, red; this reorders them into 0xFFRRGGBB.
                out[i] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            }
        }
        previousSourceRow = sourceRow;
        previousRow = out;
    }
}

Bitmap RowsPickedFor(const Bitmap& bitmap, int height) {
    Bitmap rows;
    rows.SetBitsPerPixel(bitmap.BitsPerPixel());
    // An empty source or a height of zero or less gives an empty bitmap that keeps the source's
    // bit depth.
    if (bitmap.Empty() || height <= 0) return rows;
    rows.SetSizeUnpainted(bitmap.Width(), height);
    if (bitmap.BitsPerPixel() == 8) rows.SetColours(bitmap.Colours(), bitmap.ColourCount());
    const size_t rowBytes = bitmap.RowBytes();
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.MutableRow(y), bitmap.Row(PickSource(y, height, bitmap.Height())), rowBytes);
    return rows;
}

void SurfaceCanvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
    pagefold::StretchDraw(surface_, clip_, dest, bitmap);
}

}  // namespace pagefold
