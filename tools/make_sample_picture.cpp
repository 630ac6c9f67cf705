// pagefold-sample: paints a photo-like picture (sky, sun, hills, water, grain)
// and writes it as JPEG. The demo album and the benchmarks are made from these
// pictures, so the project needs no picture files from anywhere else.
//
//   pagefold-sample -o OUT.jpg [--size WxH] [--seed N] [--gray] [--progressive] [--quality Q]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

std::vector<uint8_t> Paint(int width, int height, unsigned seed) {
    Random random{seed * 2654435761ULL + 1};
    const double hue = random.Next();
    const Colour skyTop = Mix({40, 90, 190}, {120, 40, 110}, hue);
    const Colour skyLow = Mix({200, 225, 245}, {250, 170, 90}, hue);
    const Colour hillNear = Mix({40, 110, 40}, {90, 70, 40}, random.Next());
    const Colour hillFar = Mix({90, 130, 150}, {120, 110, 150}, random.Next());
    const Colour water = Mix({30, 70, 120}, {40, 100, 110}, random.Next());
    const double sunX = 0.2 + 0.6 * random.Next(), sunY = 0.15 + 0.2 * random.Next(), sunR = 0.04 + 0.05 * random.Next();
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
            if (sun < sunR) c = {255, 240, 200};
            else if (sun < sunR * 3) c = Mix(c, {255, 230, 180}, (sunR * 3 - sun) / (sunR * 2) * 0.5);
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

int Usage() {
    std::fputs("usage: pagefold-sample -o OUT.jpg [--size WxH] [--seed N] [--gray] [--progressive] [--quality Q]\n",
               stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    int width = 1600, height = 1200, quality = 90;
    unsigned seed = 1;
    bool gray = false;
    pagefold::JpegEncoding encoding;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-o" && hasValue) {
            output = argv[++i];
        } else if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
        } else if (arg == "--seed" && hasValue) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--quality" && hasValue) {
            quality = std::atoi(argv[++i]);
        } else if (arg == "--gray") {
            gray = true;
        } else if (arg == "--progressive") {
            encoding.Progressive = true;
        } else {
            return Usage();
        }
    }
    if (output.empty()) return Usage();
    encoding.Quality = quality;

    std::vector<uint8_t> pixels = Paint(width, height, seed);
    int components = 3;
    if (gray) {
        std::vector<uint8_t> luma(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < luma.size(); ++i)
            luma[i] = static_cast<uint8_t>((pixels[i * 3] * 77 + pixels[i * 3 + 1] * 150 + pixels[i * 3 + 2] * 29) >> 8);
        pixels.swap(luma);
        components = 1;
    }
    const std::vector<uint8_t> jpeg = pagefold::EncodeJpeg(pixels.data(), width, height, components, encoding);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    if (!out) {
        std::fprintf(stderr, "pagefold-sample: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
