// Figures for the picture operations a page turn leans on: decoding, the
// stretched draw of a page, the copy of a bitmap between page views.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/jpeg_encoder.h"
#include "pictures/jpeg_image.h"
#include "pictures/pixel_surface.h"

namespace {

using namespace pagefold;

std::vector<uint8_t> PhotoLike(int width, int height, int components) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                noise = noise * 1103515245 + 12345;
                const double wave = 100 + 60 * std::sin(x * 0.01 * (c + 1)) + 40 * std::cos(y * 0.013);
                pixels[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(std::clamp(wave + static_cast<int>(noise >> 28), 0.0, 255.0));
            }
    return pixels;
}

std::vector<uint8_t> Encoded(int width, int height, int components, bool progressive) {
    const std::vector<uint8_t> pixels = PhotoLike(width, height, components);
    return EncodeJpeg(pixels.data(), width, height, components, JpegEncoding{90, progressive});
}

void BM_Decode(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    const std::vector<uint8_t> bytes = Encoded(width, height, static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        JpegImage picture;
        picture.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(picture.Decoded().Bits());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_Decode)
    ->ArgNames({"width", "components", "progressive"})
    ->Args({1632, 3, 0})
    ->Args({1632, 3, 1})
    ->Args({1632, 1, 0})
    ->Args({4000, 3, 0})
    ->Unit(benchmark::kMillisecond);

Bitmap DecodedBitmap(int width, int height) {
    JpegImage picture;
    picture.LoadFromBytes(Encoded(width, height, 3, false));
    return picture.Decoded();
}

// One page (320 x 240, or mirrored) from a 12 MP picture, and the background
// (677 x 535 from 320 x 240).
void BM_StretchDrawPage(benchmark::State& state) {
    static const Bitmap picture = DecodedBitmap(4000, 3000);
    PixelSurface surface(677, 535);
    const Rect dest = state.range(0) ? Rect{337, 23, 17, 263} : Rect{337, 23, 657, 263};
    for (auto _ : state) {
        StretchDraw(surface, Rect{0, 0, 677, 535}, dest, picture);
        benchmark::DoNotOptimize(surface.Data());
    }
}
BENCHMARK(BM_StretchDrawPage)->ArgName("mirrored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StretchDrawBackground(benchmark::State& state) {
    static const Bitmap background = DecodedBitmap(320, 240);
    PixelSurface surface(677, 535);
    for (auto _ : state) {
        StretchDraw(surface, Rect{0, 0, 677, 535}, Rect{0, 0, 677, 535}, background);
        benchmark::DoNotOptimize(surface.Data());
    }
}
BENCHMARK(BM_StretchDrawBackground)->Unit(benchmark::kMicrosecond);

// Copying a decoded bitmap between page views shares the pixels; the first
// change to a copy pays for the real copy.
void BM_BitmapCopy(benchmark::State& state) {
    static const Bitmap picture = DecodedBitmap(4000, 3000);
    for (auto _ : state) {
        Bitmap copy = picture;
        if (state.range(0)) copy.MutableRow(0)[0] = 1;
        benchmark::DoNotOptimize(copy.Bits());
    }
}
BENCHMARK(BM_BitmapCopy)->ArgName("then_changed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The peer for the copies above: one memcpy of the same 36 MB.
void BM_MemcpyOfA12MpBitmap(benchmark::State& state) {
    std::vector<uint8_t> from(static_cast<size_t>(4000) * 3000 * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyOfA12MpBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
