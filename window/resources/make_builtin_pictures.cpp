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

namespace {

struct Colour {
    double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

double Smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Deterministic value noise, so the pictures come out the same every run.
double Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>(h ^ (h >> 16)) / 4294967295.0;
}

double Noise(double x, double y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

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

Canvas PaintBackground() {
    constexpr int W = 320, H = 240;
    Canvas canvas(W, H);
    const Colour woodDark{62, 34, 18}, woodMid{128, 76, 38}, woodLight{176, 118, 64};
    const Colour gold{214, 172, 84}, board{46, 30, 44}, boardLight{78, 54, 74};
    // The book's spine lies at x = 337 of 677, that is 159.3 of 320.
    const double spine = 337.0 * W / 677.0;
    constexpr double moulding = 7.5;  // the frame's width, about 16 window pixels

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double px = x + 0.5, py = y + 0.5;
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
                const double shadow = std::exp(-std::pow((px - spine) / 2.2, 2));
                c = Scale(c, 1.0 - 0.45 * shadow);
                // The inner shadow the moulding throws on the board.
                c = Scale(c, 0.55 + 0.45 * Smooth(moulding, moulding + 4.0, edge));
            }
            canvas.At(x, y) = c;
        }
    }
    return canvas;
}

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

    const Canvas background = PaintBackground();
    const std::vector<uint8_t> rgb = background.Rgb();
    pagefold::Bitmap bitmap;
    bitmap.SetSize(background.Width(), background.Height());
    for (int y = 0; y < background.Height(); ++y) {
        uint8_t* row = bitmap.MutableRow(y);
        for (int x = 0; x < background.Width(); ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * background.Width() + x) * 3];
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
    }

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
