#include "window/resources/frame_painting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "window/resources/painting.h"

namespace pagefold {
namespace {

using namespace painting;

uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Bitmap PaintFrameBackground(int width, int height) {
    // Painted in the design's own units, 320 x 240, whatever the size.
    constexpr int W = 320, H = 240;
    Bitmap canvas;
    canvas.SetSizeUnpainted(width, height);
    const Colour woodDark{62, 34, 18}, woodMid{128, 76, 38}, woodLight{176, 118, 64};
    const Colour gold{214, 172, 84}, board{46, 30, 44}, boardLight{78, 54, 74};
    // The book's spine lies at x = 337 of 677, that is 159.3 of 320.
    const double spine = 337.0 * W / 677.0;
    constexpr double moulding = 7.5;  // the frame's width, about 16 window pixels

    // The spine's shadow depends on the column alone: worked out once for each.
    std::vector<double> spineShadow(static_cast<size_t>(std::max(0, width)));
    for (int x = 0; x < width; ++x) {
        const double px = (x + 0.5) * W / width;
        spineShadow[static_cast<size_t>(x)] = std::exp(-std::pow((px - spine) / 2.2, 2));
    }

    for (int y = 0; y < height; ++y) {
        uint8_t* row = canvas.MutableRow(y);
        for (int x = 0; x < width; ++x) {
            const double px = (x + 0.5) * W / width, py = (y + 0.5) * H / height;
            // Distance to the nearest outer edge, and along which side: the
            // wood grain runs along each side and meets at mitred corners.
            const double left = px, right = W - px, top = py, bottom = H - py;
            const double edge = std::min({left, right, top, bottom});
            const bool horizontal = std::min(top, bottom) < std::min(left, right);
            Colour c;
            if (edge < moulding) {
                const double along = horizontal ? px : py;
                const double grain = 0.5 + 0.5 * std::sin(along * 0.35 + Noise(along * 0.08, edge * 0.9) * 6.0);
                // Profile across the moulding: dark outer edge, a rounded
                // highlight, then down towards the inner lip.
                const double t = edge / moulding;
                const double profile = std::sin(std::min(1.0, t * 1.25) * 3.14159) * 0.85 + 0.15;
                c = Mix(woodDark, Mix(woodMid, woodLight, grain * 0.6), profile);
                // Light from the top left: the top and left sides are brighter.
                const bool lit = horizontal ? top < bottom : left < right;
                c = Scale(c, lit ? 1.08 : 0.82);
                if (t > 0.78) c = Mix(c, gold, Smooth(0.78, 0.86, t) * (1 - Smooth(0.94, 1.0, t)) * 0.9);
            } else {
                // The board: a soft vignette, a faint cloth texture, and the
                // shadow of the book's spine.
                const double dx = (px - W / 2.0) / (W / 2.0), dy = (py - H / 2.0) / (H / 2.0);
                const double vignette = 1.0 - 0.35 * (dx * dx + dy * dy);
                const double cloth = 0.92 + 0.08 * Noise(px * 0.7, py * 0.7);
                c = Scale(Mix(board, boardLight, vignette * 0.6), cloth * vignette);
                const double shadow = spineShadow[static_cast<size_t>(x)];
                c = Scale(c, 1.0 - 0.45 * shadow);
                // The inner shadow the moulding throws on the board.
                c = Scale(c, 0.55 + 0.45 * Smooth(moulding, moulding + 4.0, edge));
            }
            row[x * 3] = Byte(c.b);
            row[x * 3 + 1] = Byte(c.g);
            row[x * 3 + 2] = Byte(c.r);
        }
    }
    return canvas;
}

}  // namespace pagefold
