// Paints the album window's two built-in pictures and writes them into the
// folder given (normally this one, window/resources/):
//
//   frame_background.bmp  320 x 240, 24-bit: a wooden picture frame around a
//                         dark board, stretched to the whole 677 x 535 window
//   album_cover.jpg       825 x 1149, baseline JPEG: a leather album cover
//
// Re-run after changing the painting:
//   build/window/resources/make-builtin-pictures window/resources
//
// The background is shown stretched by picking pixels (about 2.1 x 2.2), so
// it is drawn with smooth gradients and bands at least two pixels wide,
// which survive picking without visible seams.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/jpeg_encoder.h"
#include "window/resources/frame_painting.h"
#include "window/resources/painting.h"

namespace {

using namespace pagefold::painting;

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    uint8_t Byte(double v) const { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
    std::vector<uint8_t> Rgb() const {
        std::vector<uint8_t> out;
        out.reserve(pixels_.size() * 3);
        for (const Colour& c : pixels_) {
            out.push_back(Byte(c.r));
            out.push_back(Byte(c.g));
            out.push_back(Byte(c.b));
        }
        return out;
    }

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

// --- The frame background ----------------------------------------------------

// --- The cover -----------------------------------------------------------------

Canvas PaintCover() {
    constexpr int W = 825, H = 1149;
    Canvas canvas(W, H);
    const Colour leather{96, 22, 30}, leatherDark{52, 10, 16}, gold{222, 184, 96}, goldDark{150, 110, 40};
    const double cx = W * 0.5, cy = H * 0.45;

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Leather: two scales of noise give its grain; light falls from
            // the top left; the spine side (left) is rounded darker.
            const double grain = 0.6 * Noise(px * 0.18, py * 0.18) + 0.4 * Noise(px * 0.05, py * 0.05);
            Colour c = Mix(leatherDark, leather, 0.55 + 0.45 * grain);
            c = Scale(c, 1.15 - 0.35 * (px / W * 0.4 + py / H * 0.6));
            c = Scale(c, 0.55 + 0.45 * Smooth(0, 60, px));

            // Stitching along the spine.
            if (std::abs(px - 34) < 2.5 && std::fmod(py, 28.0) < 16.0) c = Mix(c, {230, 210, 170}, 0.8);

            // Gold double border, inset from the edges, and its corner rounds.
            const double left = px - 70, right = W - 40 - px, top = py - 50, bottom = H - 50 - py;
            const double inset = std::min({left, right, top, bottom});
            auto line = [&](double at, double half) {
                return 1.0 - Smooth(half - 1.2, half + 1.2, std::abs(inset - at));
            };
            double goldAmount = std::max(line(0, 3.5), line(16, 1.8));
            // Corner ornaments: rings centred on the inner border's corners.
            const double corners[4][2] = {{86, 66}, {W - 56.0, 66}, {86, H - 66.0}, {W - 56.0, H - 66.0}};
            for (const auto& k : corners) {
                const double d = std::hypot(px - k[0], py - k[1]);
                goldAmount = std::max(goldAmount, 1.0 - Smooth(2.0, 4.5, std::abs(d - 34)));
                goldAmount = std::max(goldAmount, 1.0 - Smooth(7.0, 10.0, d));
            }

            // The medallion: an oval rim with a folded page inside.
            const double ex = (px - cx) / 230.0, ey = (py - cy) / 290.0;
            const double oval = std::sqrt(ex * ex + ey * ey);
            goldAmount = std::max(goldAmount, 1.0 - Smooth(0.012, 0.022, std::abs(oval - 1.0)));
            goldAmount = std::max(goldAmount, 1.0 - Smooth(0.004, 0.010, std::abs(oval - 0.94)));
            if (oval < 0.9) {
                // A page whose top-right corner is folded down onto it. With w
                // pointing up, the corner beyond the line u + w = edge is cut
                // off, and its mirror image (the flap) lies just inside it.
                const double u = px - cx, w = cy - py;
                const double pageW = 130, pageH = 170, fold = 60;
                const double foldAt = pageW + pageH - fold;
                const bool inPage = std::abs(u) < pageW && std::abs(w) < pageH && u + w < foldAt;
                const bool flap = u >= pageW - fold && w >= pageH - fold && u + w <= foldAt;
                if (inPage) {
                    const double edgeDist =
                        std::min({pageW - std::abs(u), pageH - std::abs(w), (foldAt - u - w) / 1.414});
                    goldAmount = std::max(goldAmount, 1.0 - Smooth(3.0, 5.5, edgeDist));
                    // Lines of text on the page, as gold tooling.
                    const double row = std::fmod(pageH - w, 34.0);
                    if (std::abs(u) < pageW - 28 && w < pageH - 40 && w > -pageH + 30 && row > 14 && row < 20)
                        goldAmount = std::max(goldAmount, 0.55);
                }
                if (flap) goldAmount = std::max(goldAmount, 0.85);
            }

            if (goldAmount > 0) {
                const double shine = 0.5 + 0.5 * std::sin((px + py) * 0.02);
                c = Mix(c, Mix(goldDark, gold, shine), goldAmount);
            }
            canvas.At(x, y) = c;
        }
    }
    return canvas;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-builtin-pictures FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];

    const pagefold::Bitmap bitmap = pagefold::PaintFrameBackground(320, 240);

    const Canvas cover = PaintCover();
    const std::vector<uint8_t> coverRgb = cover.Rgb();
    const std::vector<uint8_t> coverJpeg =
        pagefold::EncodeJpeg(coverRgb.data(), cover.Width(), cover.Height(), 3, pagefold::JpegEncoding{88, false});

    if (!WriteBytes(folder + "/frame_background.bmp", pagefold::EncodeBitmapFile(bitmap)) ||
        !WriteBytes(folder + "/album_cover.jpg", coverJpeg)) {
        std::fprintf(stderr, "make-builtin-pictures: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
