// pagefold-sample: paints a photo-like picture and writes it as JPEG. The demo
// album and the benchmarks are made from these pictures, so the project needs
// no picture files from anywhere else.
//
//   pagefold-sample -o OUT.jpg [--scene landscape|city|flowers|lights] [--size WxH]
//                   [--seed N] [--gray] [--progressive] [--quality Q]
//                   [--stored-as ORIENTATION] [--taken "YYYY:MM:DD HH:MM:SS"]
//
// --stored-as stores the picture as a camera or phone does when it was held
// that way: the pixels turned, and an EXIF orientation (1 to 8) that tells a
// viewer how to show them upright. --taken adds the EXIF time taken.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/exif_writer.h"
#include "pictures/jpeg_encoder.h"

namespace {

struct Colour {
    double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A small deterministic generator, so the same seed paints the same picture.
struct Random {
    uint64_t state;
    double Next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

std::vector<uint8_t> PaintLandscape(int width, int height, unsigned seed) {
    Random random{seed * 2654435761ULL + 1};
    const double hue = random.Next();
    const Colour skyTop = Mix({40, 90, 190}, {120, 40, 110}, hue);
    const Colour skyLow = Mix({200, 225, 245}, {250, 170, 90}, hue);
    const Colour hillNear = Mix({40, 110, 40}, {90, 70, 40}, random.Next());
    const Colour hillFar = Mix({90, 130, 150}, {120, 110, 150}, random.Next());
    const Colour water = Mix({30, 70, 120}, {40, 100, 110}, random.Next());
    const double sunX = 0.2 + 0.6 * random.Next(), sunY = 0.15 + 0.2 * random.Next(),
                 sunR = 0.04 + 0.05 * random.Next();
    const double phase1 = random.Next() * 6.28, phase2 = random.Next() * 6.28;
    const double shore = 0.72 + 0.12 * random.Next();

    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const double v = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double aspect = static_cast<double>(width) / height;
            Colour c = Mix(skyTop, skyLow, v / shore);
            const double dx = (u - sunX) * aspect, dy = v - sunY;
            const double sun = std::sqrt(dx * dx + dy * dy);
            if (sun < sunR)
                c = {255, 240, 200};
            else if (sun < sunR * 3)
                c = Mix(c, {255, 230, 180}, (sunR * 3 - sun) / (sunR * 2) * 0.5);
            const double far = 0.45 + 0.08 * std::sin(u * 7 + phase1) + 0.03 * std::sin(u * 23 + phase2);
            const double near = 0.58 + 0.07 * std::sin(u * 4 + phase2) + 0.02 * std::sin(u * 31 + phase1);
            if (v > far) c = Mix(hillFar, skyLow, 0.3 * (1 - (v - far) * 4));
            if (v > near) c = Mix(hillNear, {20, 40, 20}, std::min(1.0, (v - near) * 3));
            if (v > shore) {
                const double wave = 0.5 + 0.5 * std::sin(v * 300 + std::sin(u * 40) * 3);
                c = Mix(water, skyLow, 0.15 + 0.2 * wave * (1 - (v - shore) * 3));
            }
            const double grain = (random.Next() - 0.5) * 18;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(c.r + grain, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(c.g + grain, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(c.b + grain, 0.0, 255.0));
        }
    }
    return rgb;
}

void Put(std::vector<uint8_t>& rgb, int width, int x, int y, Colour c, double grain) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = static_cast<uint8_t>(std::clamp(c.r + grain, 0.0, 255.0));
    p[1] = static_cast<uint8_t>(std::clamp(c.g + grain, 0.0, 255.0));
    p[2] = static_cast<uint8_t>(std::clamp(c.b + grain, 0.0, 255.0));
}

// A skyline at dusk: towers of lit windows against a glowing sky, mirrored
// in the water below.
std::vector<uint8_t> PaintCity(int width, int height, unsigned seed) {
    Random random{seed * 40503ULL + 7};
    const Colour skyTop{20, 24, 70}, skyLow = Mix({250, 120, 60}, {200, 80, 140}, random.Next());
    const double waterline = 0.78;
    struct Tower {
        double left, right, top;
        Colour body;
        double windowSeed;
    };
    std::vector<Tower> towers;
    for (double x = -0.02; x < 1.0;) {
        const double w = 0.04 + 0.08 * random.Next();
        towers.push_back({x, x + w, 0.25 + 0.4 * random.Next(), Mix({25, 25, 40}, {60, 50, 70}, random.Next()),
                          random.Next() * 1000});
        x += w + 0.005 * random.Next();
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            double v = static_cast<double>(y) / height;
            const bool reflected = v > waterline;
            if (reflected) v = 2 * waterline - v;
            Colour c = Mix(skyTop, skyLow, std::pow(v / waterline, 1.6));
            for (const Tower& t : towers) {
                if (u < t.left || u >= t.right || v < t.top) continue;
                c = t.body;
                const int column = static_cast<int>((u - t.left) * width / 9.0);
                const int row = static_cast<int>((v - t.top) * height / 12.0);
                const bool window =
                    std::fmod((u - t.left) * width, 9.0) > 3 && std::fmod((v - t.top) * height, 12.0) > 5;
                const double lit = std::fmod(std::sin(column * 12.9898 + row * 78.233 + t.windowSeed) * 43758.5, 1.0);
                if (window && std::abs(lit) > 0.55) c = Mix({255, 210, 120}, {255, 240, 200}, std::abs(lit));
            }
            if (reflected) c = Mix(c, {10, 20, 40}, 0.35 + 0.15 * std::sin(y * 0.9));
            Put(rgb, width, x, y, c, (random.Next() - 0.5) * 10);
        }
    }
    return rgb;
}

// A meadow of flowers under a pale sky.
std::vector<uint8_t> PaintFlowers(int width, int height, unsigned seed) {
    Random random{seed * 2246822519ULL + 3};
    struct Flower {
        double x, y, radius, petals, phase;
        Colour petal, heart;
    };
    std::vector<Flower> flowers;
    const Colour palette[] = {{235, 70, 90}, {250, 200, 40}, {240, 240, 250}, {170, 90, 220}, {250, 130, 40}};
    const int count = 9 + static_cast<int>(random.Next() * 8);
    for (int i = 0; i < count; ++i) {
        const double y = 0.45 + 0.5 * random.Next();
        flowers.push_back({random.Next(),
                           y,
                           (0.03 + 0.06 * random.Next()) * (0.5 + y),
                           static_cast<double>(5 + static_cast<int>(random.Next() * 4)),
                           random.Next() * 6.28,
                           palette[static_cast<int>(random.Next() * 5) % 5],
                           {120, 70, 20}});
    }
    std::sort(flowers.begin(), flowers.end(), [](const Flower& a, const Flower& b) { return a.y < b.y; });
    const double aspect = static_cast<double>(width) / height;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            Colour c = v < 0.4 ? Mix({170, 210, 240}, {230, 240, 235}, v / 0.4)
                               : Mix({110, 170, 60}, {40, 90, 30}, (v - 0.4) / 0.6);
            if (v >= 0.4) c = Mix(c, {70, 130, 40}, 0.3 * (0.5 + 0.5 * std::sin(u * 200 + v * 30)));
            for (const Flower& f : flowers) {
                const double dx = (u - f.x) * aspect, dy = v - f.y;
                if (std::abs(dx) < 0.006 && dy > 0) c = {50, 110, 40};  // the stem
                const double r = std::sqrt(dx * dx + dy * dy) / f.radius;
                if (r > 1.1) continue;
                const double angle = std::atan2(dy, dx);
                const double petal = 0.55 + 0.45 * std::abs(std::cos(angle * f.petals / 2 + f.phase));
                if (r < 0.28)
                    c = Mix(f.heart, {200, 150, 40}, r / 0.28);
                else if (r < petal)
                    c = Mix(f.petal, {255, 255, 255}, 0.25 * (1 - r / petal));
            }
            Put(rgb, width, x, y, c, (random.Next() - 0.5) * 14);
        }
    }
    return rgb;
}

// Out-of-focus city lights: soft discs of colour on a dark ground.
std::vector<uint8_t> PaintLights(int width, int height, unsigned seed) {
    Random random{seed * 97531ULL + 11};
    struct Light {
        double x, y, radius;
        Colour colour;
    };
    std::vector<Light> lights;
    lights.reserve(40);
    for (int i = 0; i < 40; ++i)
        lights.push_back({random.Next(), random.Next(), 0.03 + 0.09 * random.Next(),
                          Mix({255, 170, 60}, Mix({90, 160, 255}, {255, 80, 140}, random.Next()), random.Next())});
    const double aspect = static_cast<double>(width) / height;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            Colour c = Mix({10, 8, 20}, {30, 20, 45}, v);
            for (const Light& l : lights) {
                const double d = std::hypot((u - l.x) * aspect, v - l.y) / l.radius;
                if (d < 1.0) c = Mix(c, l.colour, 0.35 * (d < 0.9 ? 1.0 : (1.0 - d) * 10));
            }
            Put(rgb, width, x, y, c, (random.Next() - 0.5) * 8);
        }
    }
    return rgb;
}

// The pixels of an upright picture (w x h, `components` bytes a pixel) as
// stored under EXIF orientation `orientation`: each stored pixel is the
// upright pixel the orientation's display transform takes it to.
std::vector<uint8_t> StoredAs(const std::vector<uint8_t>& upright, int w, int h, int components, int orientation,
                              int& storedWidth, int& storedHeight) {
    const bool quarter = orientation >= 5;
    storedWidth = quarter ? h : w;
    storedHeight = quarter ? w : h;
    const int ws = storedWidth, hs = storedHeight;
    std::vector<uint8_t> stored(upright.size());
    for (int ys = 0; ys < hs; ++ys)
        for (int xs = 0; xs < ws; ++xs) {
            int xd = xs, yd = ys;
            switch (orientation) {
                case 2: xd = ws - 1 - xs; break;
                case 3: xd = ws - 1 - xs, yd = hs - 1 - ys; break;
                case 4: yd = hs - 1 - ys; break;
                case 5: xd = ys, yd = xs; break;
                case 6: xd = hs - 1 - ys, yd = xs; break;
                case 7: xd = hs - 1 - ys, yd = ws - 1 - xs; break;
                case 8: xd = ys, yd = ws - 1 - xs; break;
                default: break;
            }
            const size_t from = (static_cast<size_t>(yd) * w + xd) * components;
            const size_t to = (static_cast<size_t>(ys) * ws + xs) * components;
            std::copy_n(&upright[from], components, &stored[to]);
        }
    return stored;
}

int Usage() {
    std::fputs(
        "usage: pagefold-sample -o OUT.jpg [--scene landscape|city|flowers|lights] [--size WxH] [--seed N]\n"
        "                       [--gray] [--progressive] [--quality Q] [--stored-as ORIENTATION]\n"
        "                       [--taken \"YYYY:MM:DD HH:MM:SS\"]\n",
        stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output, scene = "landscape";
    int width = 1600, height = 1200, quality = 90;
    unsigned seed = 1;
    bool gray = false;
    pagefold::ExifFields exif;
    pagefold::JpegEncoding encoding;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-o" && hasValue) {
            output = argv[++i];
        } else if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
        } else if (arg == "--scene" && hasValue) {
            scene = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--quality" && hasValue) {
            quality = std::atoi(argv[++i]);
        } else if (arg == "--gray") {
            gray = true;
        } else if (arg == "--progressive") {
            encoding.Progressive = true;
        } else if (arg == "--stored-as" && hasValue) {
            exif.Orientation = std::atoi(argv[++i]);
            if (exif.Orientation < 1 || exif.Orientation > 8) return Usage();
        } else if (arg == "--taken" && hasValue) {
            exif.TakenAt = argv[++i];
            if (exif.TakenAt.size() != 19) return Usage();
        } else {
            return Usage();
        }
    }
    if (output.empty()) return Usage();
    encoding.Quality = quality;

    std::vector<uint8_t> pixels;
    if (scene == "landscape")
        pixels = PaintLandscape(width, height, seed);
    else if (scene == "city")
        pixels = PaintCity(width, height, seed);
    else if (scene == "flowers")
        pixels = PaintFlowers(width, height, seed);
    else if (scene == "lights")
        pixels = PaintLights(width, height, seed);
    else
        return Usage();
    int components = 3;
    if (gray) {
        std::vector<uint8_t> luma(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < luma.size(); ++i)
            luma[i] =
                static_cast<uint8_t>((pixels[i * 3] * 77 + pixels[i * 3 + 1] * 150 + pixels[i * 3 + 2] * 29) >> 8);
        pixels.swap(luma);
        components = 1;
    }
    if (exif.Orientation > 1) pixels = StoredAs(pixels, width, height, components, exif.Orientation, width, height);
    std::vector<uint8_t> jpeg = pagefold::EncodeJpeg(pixels.data(), width, height, components, encoding);
    if (exif.Orientation > 0 || !exif.TakenAt.empty()) jpeg = pagefold::WithExif(jpeg, exif);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    if (!out) {
        std::fprintf(stderr, "pagefold-sample: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
