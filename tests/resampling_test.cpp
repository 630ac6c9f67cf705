// Pictures brought to their page's size: area averaging against a reference
// computed the slow way, fine patterns, and where a picture lies on its page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "pictures/bitmap.h"
#include "pictures/fitting.h"
#include "pictures/resampling.h"

namespace pagefold {
namespace {

// A picture whose channels vary with place, with no repeating pattern.
Bitmap Noise(int width, int height, uint32_t seed) {
    Bitmap bitmap;
    bitmap.SetSize(width, height);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            bitmap.MutableRow(y)[x] = static_cast<uint8_t>(state >> 24);
        }
    return bitmap;
}

// The area average of one destination pixel's channel, in doubles.
double ReferenceAverage(const Bitmap& source, int width, int height, int dx, int dy, int channel) {
    const double sx = static_cast<double>(source.Width()) / width, sy = static_cast<double>(source.Height()) / height;
    const double x0 = dx * sx, x1 = (dx + 1) * sx, y0 = dy * sy, y1 = (dy + 1) * sy;
    double sum = 0;
    for (int y = static_cast<int>(y0); y < std::ceil(y1) && y < source.Height(); ++y) {
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < std::ceil(x1) && x < source.Width(); ++x) {
            const double wx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            sum += wx * wy * source.Row(y)[x * 3 + channel];
        }
    }
    return sum / (sx * sy);
}

TEST(ResamplingTest, AreaAveragingIsTheMeanOfTheAreaEachPixelCovers) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    // Whole and fractional ratios, one axis kept, a single row or column.
    const Case cases[] = {{64, 48, 32, 24}, {100, 75, 32, 24}, {97, 61, 13, 7},
                          {50, 40, 50, 9},  {300, 1, 7, 1},    {1, 200, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x"
                                        << c.height);
        const Bitmap source = Noise(c.sourceWidth, c.sourceHeight, 7);
        const Bitmap reduced = ReducedByArea(source, c.width, c.height);
        ASSERT_EQ(reduced.Width(), c.width);
        ASSERT_EQ(reduced.Height(), c.height);
        double worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int channel = 0; channel < 3; ++channel)
                    worst = std::max(worst, std::abs(reduced.Row(y)[x * 3 + channel] -
                                                     ReferenceAverage(source, c.width, c.height, x, y, channel)));
        EXPECT_LE(worst, 0.5 + 1e-9) << "every pixel the reference rounded";
    }
}

TEST(ResamplingTest, AFinePatternReducedIsItsAverageColourNotANewPattern) {
    // One-pixel black and white checks, reduced by awkward ratios: picking
    // pixels makes stripes and blocks of it; the average is an even grey.
    Bitmap checks;
    checks.SetSize(1001, 751);
    for (int y = 0; y < 751; ++y)
        for (int x = 0; x < 1001; ++x)
            for (int c = 0; c < 3; ++c) checks.MutableRow(y)[x * 3 + c] = ((x + y) % 2) ? 255 : 0;
    for (const auto& [width, height] : {std::pair{320, 240}, std::pair{333, 250}, std::pair{97, 73}}) {
        const Bitmap reduced = Resampled(checks, width, height);
        int lowest = 255, highest = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x) {
                lowest = std::min<int>(lowest, reduced.Row(y)[x]);
                highest = std::max<int>(highest, reduced.Row(y)[x]);
            }
        // Where the ratio is not whole, an area holds one check more of one
        // colour than of the other: a faint beat around the mean, no more.
        EXPECT_GE(lowest, 111) << width << "x" << height << ": " << lowest << " to " << highest;
        EXPECT_LE(highest, 144) << width << "x" << height << ": " << lowest << " to " << highest;
    }
}

TEST(ResamplingTest, GrayPicturesAreReadThroughTheirColourTable) {
    Bitmap gray;
    gray.SetBitsPerPixel(8);
    gray.SetSize(4, 2);
    ColourTable table{};
    table[1] = ColourEntry{10, 20, 30, 0};
    table[2] = ColourEntry{30, 40, 50, 0};
    gray.SetColours(table, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) gray.MutableRow(y)[x] = static_cast<uint8_t>(1 + x % 2);
    const Bitmap reduced = ReducedByArea(gray, 2, 1);
    EXPECT_EQ(reduced.BitsPerPixel(), 24);
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(reduced.Row(0)[x * 3], 20);
        EXPECT_EQ(reduced.Row(0)[x * 3 + 1], 30);
        EXPECT_EQ(reduced.Row(0)[x * 3 + 2], 40);
    }
}

TEST(FittingTest, APictureTakesItsProportionsAsLargeAsFitsCentred) {
    struct Case {
        const char* name;
        int width, height;
        Rect expected;  // within a 320 x 240 page
    };
    const Case cases[] = {
        {"4:3 fills the page", 4000, 3000, {0, 0, 320, 240}},
        {"within 1 % of 4:3 fills it too", 4000, 2980, {0, 0, 320, 240}},
        {"just past 1 % does not", 4000, 2960, {0, 1, 320, 238}},
        {"3:4 portrait", 3000, 4000, {70, 0, 250, 240}},
        {"16:9", 1920, 1080, {0, 30, 320, 210}},
        {"9:16", 1080, 1920, {92, 0, 227, 240}},
        {"square", 500, 500, {40, 0, 280, 240}},
        {"a panorama one pixel high", 5000, 1, {0, 119, 320, 120}},
        {"smaller than the page, 3:4", 30, 40, {70, 0, 250, 240}},
        {"nothing to fit", 0, 0, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        const Rect r = FitWithin(c.width, c.height, 320, 240);
        EXPECT_EQ(r.Left, c.expected.Left) << c.name;
        EXPECT_EQ(r.Top, c.expected.Top) << c.name;
        EXPECT_EQ(r.Right, c.expected.Right) << c.name;
        EXPECT_EQ(r.Bottom, c.expected.Bottom) << c.name;
    }
}

}  // namespace
}  // namespace pagefold
