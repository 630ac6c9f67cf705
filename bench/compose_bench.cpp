// Composing the album window during a turn, with 12 MP pictures already
// decoded, against a memcpy of one frame in the same run. A turn ticks every
// 10 ms; one frame should take well under a tenth of that.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "album/album_format.h"
#include "pictures/jpeg_encoder.h"
#include "platform/fake/fake_platform.h"
#include "window/album_form.h"
#include "window/compositor.h"

namespace {

using namespace pagefold;

std::vector<uint8_t> Picture12Mp(int seed) {
    const int width = 4000, height = 3000;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.003 + seed));
            p[1] = static_cast<uint8_t>(128 + 100 * std::sin(y * 0.004 + seed * 2));
            p[2] = static_cast<uint8_t>((x + y + seed * 40) & 0xFF);
        }
    return EncodeJpeg(rgb.data(), width, height, 3, JpegEncoding{85, false});
}

// An album of seven 12 MP pictures, opened in a window on the fake platform,
// in the middle of turn 3: every page view holds a decoded picture.
struct TurningWindow {
    FakePlatform fake;
    std::unique_ptr<AlbumForm> form;
    std::string folder;

    explicit TurningWindow(int scale = 1) {
        fake.Scale = scale;
        char pattern[] = "/tmp/pagefold-bench.XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("TMPDIR", folder.c_str(), 1);
        std::vector<uint8_t> album = {0, 0, 0, 0};
        std::vector<int32_t> offsets;
        for (int i = 0; i < 7; ++i) {
            offsets.push_back(static_cast<int32_t>(album.size()));
            const std::vector<uint8_t> picture = Picture12Mp(i);
            album.insert(album.end(), picture.begin(), picture.end());
        }
        for (int32_t value : offsets)
            for (int shift = 0; shift < 32; shift += 8) album.push_back(static_cast<uint8_t>(value >> shift));
        for (int shift = 0; shift < 32; shift += 8) album.push_back(static_cast<uint8_t>(7 >> shift));
        const std::string path = folder + "/album";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(album.data(), 1, album.size(), file);
        std::fclose(file);

        form = std::make_unique<AlbumForm>(fake);
        form->ExecutablePath = path;
        form->Create();
        form->Show();
        for (int turn = 0; turn < 2; ++turn) {
            fake.KeyPress(key::Space);
            fake.Advance(700);
        }
        fake.KeyPress(key::Space);  // turn 3
    }
    ~TurningWindow() {
        form.reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
};

TurningWindow& Window() {
    static TurningWindow window;
    return window;
}

// The same at a desktop's 200 %: pages of 640 x 480 device pixels.
TurningWindow& WindowAtScaleTwo() {
    static TurningWindow window(2);
    return window;
}

// One tick's frame as the window composes it: after `ticks` ticks of turn 3,
// the turning pages at 320 - 10 x ticks, one step narrower every other
// iteration, as from tick to tick; the other views keep their renditions.
// Ticks of a turn: the first, a quarter, half, three quarters, the last.
void TickArguments(benchmark::internal::Benchmark* run) {
    run->ArgName("ticks")->Arg(1)->Arg(16)->Arg(32)->Arg(48)->Arg(63)->Unit(benchmark::kMicrosecond);
}

void BM_ComposeTickFrame(benchmark::State& state) {
    TurningWindow& w = Window();
    const int width = 320 - 10 * static_cast<int>(state.range(0));
    Compositor compositor;
    PixelSurface frame(677, 535);
    compositor.Compose(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), Rect{0, 0, 677, 535});  // decodes
    int step = 0;
    for (auto _ : state) {
        const int now = width - 10 * (step++ % 2);
        w.form->Book.UpperTurning->SetWidth(now);
        w.form->Book.LowerTurning->SetWidth(now);
        compositor.Compose(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), Rect{0, 0, 677, 535});
        benchmark::DoNotOptimize(frame.Data());
    }
}
BENCHMARK(BM_ComposeTickFrame)->Apply(TickArguments);

// What a tick repaints in the window: only the area its changes marked (the
// turning pages' old and new places), composed into the kept image.
void BM_ComposeTickArea(benchmark::State& state) {
    TurningWindow& w = Window();
    const int width = 320 - 10 * static_cast<int>(state.range(0));
    Compositor compositor;
    PixelSurface frame(677, 535);
    compositor.Compose(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), Rect{0, 0, 677, 535});
    int step = 0;
    for (auto _ : state) {
        const int now = width - 10 * (step++ % 2);
        const Rect before = Union(w.form->Book.UpperTurning->CoveredArea(), w.form->Book.LowerTurning->CoveredArea());
        w.form->Book.UpperTurning->SetWidth(now);
        w.form->Book.LowerTurning->SetWidth(now);
        const Rect area =
            Union(before, Union(w.form->Book.UpperTurning->CoveredArea(), w.form->Book.LowerTurning->CoveredArea()));
        compositor.Compose(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), area);
        benchmark::DoNotOptimize(frame.Data());
    }
}
BENCHMARK(BM_ComposeTickArea)->Apply(TickArguments);

// The same frames drawn straight from the pictures every time, every view
// drawn (the plain composition the faster one must match pixel for pixel).
void BM_ComposeTickFramePlain(benchmark::State& state) {
    TurningWindow& w = Window();
    const int width = 320 - 10 * static_cast<int>(state.range(0));
    w.form->Book.UpperTurning->SetWidth(width);
    w.form->Book.LowerTurning->SetWidth(width);
    PixelSurface frame(677, 535);
    for (auto _ : state) {
        ComposeFrame(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), HiddenViews::Draw);
        benchmark::DoNotOptimize(frame.Data());
    }
}
BENCHMARK(BM_ComposeTickFramePlain)->ArgName("ticks")->Arg(1)->Arg(32)->Arg(63)->Unit(benchmark::kMicrosecond);

// A whole tick's frame at a desktop's 200 %: 1354 x 1070 device pixels.
void BM_ComposeTickFrameAtScaleTwo(benchmark::State& state) {
    TurningWindow& w = WindowAtScaleTwo();
    const int width = 320 - 10 * static_cast<int>(state.range(0));
    Compositor compositor;
    PixelSurface frame(677 * 2, 535 * 2);
    compositor.Compose(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), Rect{0, 0, 677, 535}, 2);
    int step = 0;
    for (auto _ : state) {
        const int now = width - 10 * (step++ % 2);
        w.form->Book.UpperTurning->SetWidth(now);
        w.form->Book.LowerTurning->SetWidth(now);
        compositor.Compose(frame, 0xFFFFFFFF, w.form->Stack().BottomToTop(), Rect{0, 0, 677, 535}, 2);
        benchmark::DoNotOptimize(frame.Data());
    }
}
BENCHMARK(BM_ComposeTickFrameAtScaleTwo)->Apply(TickArguments);

// The peer: copying one finished frame, at scale 1 and at scale 2.
void BM_MemcpyOfOneFrame(benchmark::State& state) {
    const size_t scale = static_cast<size_t>(state.range(0));
    std::vector<uint32_t> from(677 * 535 * scale * scale, 0xFF123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyOfOneFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
