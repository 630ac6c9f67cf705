// Drawing a bitmap stretched into a rectangle: picked pixels, never blended;
// negative extents mirror; nothing outside the clip is touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "pictures/bitmap.h"
#include "pictures/pixel_surface.h"

namespace pagefold {
namespace {

// Background every surface starts with; no colour any test here draws equals it, so an untouched
// pixel can always be told from a drawn one.
constexpr uint32_t kGround = PackColour(1, 2, 3);
constexpr uint32_t kRed = PackColour(255, 0, 0);
constexpr uint32_t kBlue = PackColour(0, 0, 255);

// Stores each packed colour three bytes a pixel: first its low byte, then bits 8-15, then bits
// 16-23.
Bitmap Paint(int width, int height, const std::function<uint32_t(int, int)>& colourAt) {
    Bitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.MutableRow(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colourAt(x, y);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return bitmap;
}

// A distinct colour for every source pixel, so the picked one can be named.
uint32_t Code(int x, int y) { return PackColour(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 77); }
// CodeX and CodeY undo Code: the byte holding x * 10 (or y * 10), divided by 10, gives the
// coordinate back, e.g. 50 gives 5; this holds while x * 10 and y * 10 fit a byte.
int CodeX(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF) / 10; }
int CodeY(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF) / 10; }

// Clip far larger than any surface here, so only the surface's own bounds limit the drawing.
const Rect kEverywhere{-10000, -10000, 10000, 10000};

TEST(StretchDrawTest, SameSizeCopiesEveryPixelAndNothingElse) {
    const Bitmap bitmap = Paint(4, 3, Code);
    PixelSurface surface(8, 6, kGround);
    // The destination is 4 x 3 like the bitmap, so surface pixel (x, y) must show source pixel (x
    // - 2, y - 1), and only the rectangle's right and bottom edges are excluded.
    StretchDraw(surface, kEverywhere, Rect{2, 1, 6, 4}, bitmap);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            EXPECT_EQ(surface.Pixel(x, y), inside ? Code(x - 2, y - 1) : kGround) << x << "," << y;
        }
}

// The samples match picking the source pixel under each destination pixel's centre: halving 6
// columns into 3, column 2 samples (2 + 0.5) * 2 = 5; doubling, column 11 samples 11.5 / 2 = 5.75,
// so 5; one column out of 6 samples 0.5 * 6 = 3. A right edge left of the left edge mirrors: {10,
// 0, 4, 4} covers columns 4-9, and column 9 shows source column 0.
TEST(StretchDrawTest, ExtentsSetWhichSourceColumnsAndRowsLandWhere) {
    // Source 6 x 4 with a code per pixel. Each case: destination rectangle,
    // then for sample destination pixels the source pixel they must show.
    const Bitmap bitmap = Paint(6, 4, Code);
    // A destination pixel and the source pixel it must show.
    struct Sample {
        int x, y, sourceX, sourceY;
    };
    struct Case {
        const char* name;
        Rect dest;
        std::vector<Sample> samples;
    };
    const std::vector<Case> cases = {
        {"mirrored left to right", {10, 0, 4, 4}, {{9, 0, 0, 0}, {4, 0, 5, 0}, {7, 2, 2, 2}}},
        {"mirrored top to bottom", {0, 4, 6, 0}, {{0, 3, 0, 0}, {5, 0, 5, 3}}},
        {"doubled", {0, 0, 12, 8}, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}, {11, 7, 5, 3}}},
        {"halved", {0, 0, 3, 2}, {{0, 0, 1, 1}, {2, 1, 5, 3}}},
        {"one column", {3, 0, 4, 4}, {{3, 0, 3, 0}, {3, 3, 3, 3}}},
    };
    for (const Case& c : cases) {
        // A fresh surface for each case, so pixels from an earlier case cannot pass a later one.
        PixelSurface surface(16, 10, kGround);
        StretchDraw(surface, kEverywhere, c.dest, bitmap);
        for (const Sample& s : c.samples) {
            const uint32_t got = surface.Pixel(s.x, s.y);
            EXPECT_EQ(CodeX(got), s.sourceX) << c.name << " at " << s.x << "," << s.y;
            EXPECT_EQ(CodeY(got), s.sourceY) << c.name << " at " << s.x << "," << s.y;
        }
    }
}

// Ten columns for 320 means 32 source columns per drawn column: column 337 + i samples (i + 0.5) *
// 32, so i = 4 gives 144 (red) and i = 5 gives 176 (blue).
TEST(StretchDrawTest, SqueezedAndMirroredPagesShowTheWholePictureUnblended) {
    // A 320-wide page, red left half and blue right half, drawn 10 wide at the
    // spine (columns 337-346) and -10 wide (columns 327-336, mirrored).
    const Bitmap page = Paint(320, 240, [](int x, int) { return x < 160 ? kRed : kBlue; });
    PixelSurface surface(677, 535, kGround);
    StretchDraw(surface, kEverywhere, Rect{337, 23, 347, 263}, page);
    // Left edge 337, right edge 327: a mirrored draw over columns 327-336, with source column 0 at
    // column 336.
    StretchDraw(surface, kEverywhere, Rect{337, 270, 327, 510}, page);
    for (int x = 337; x < 347; ++x) EXPECT_EQ(surface.Pixel(x, 100), x < 342 ? kRed : kBlue) << x;
    for (int x = 327; x < 337; ++x) EXPECT_EQ(surface.Pixel(x, 300), x > 331 ? kRed : kBlue) << x;
    // The pixels just past each drawn edge keep the ground; column 337 is the mirrored draw's
    // excluded edge.
    EXPECT_EQ(surface.Pixel(347, 100), kGround);
    EXPECT_EQ(surface.Pixel(326, 300), kGround);
    EXPECT_EQ(surface.Pixel(337, 300), kGround);
    // Every pixel drawn is one of the two colours: nothing is blended.
    for (int y = 23; y < 263; ++y)
        for (int x = 337; x < 347; ++x) ASSERT_TRUE(surface.Pixel(x, y) == kRed || surface.Pixel(x, y) == kBlue);
}

TEST(StretchDrawTest, DrawingStaysInsideTheClipAndTheSurface) {
    const Bitmap bitmap = Paint(5, 5, Code);
    PixelSurface surface(10, 10, kGround);
    // The destination is 20 x 20 for a 5 x 5 source, so each source pixel covers 4 x 4; the clip
    // lets through only columns 3-5 and rows 3-6.
    StretchDraw(surface, Rect{3, 3, 6, 7}, Rect{-5, -5, 15, 15}, bitmap);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 6 && y >= 3 && y < 7;
            // Every Code colour has 77 in its low byte, so any drawn pixel differs from the
            // ground.
            EXPECT_EQ(surface.Pixel(x, y) != kGround, inside) << x << "," << y;
        }
    // Clipping does not move the picture: (3,3) of a 20-wide copy of 5 columns
    // starting at -5 shows source column 2.
    EXPECT_EQ(CodeX(surface.Pixel(3, 3)), 2);
}

TEST(StretchDrawTest, EightBitBitmapsDrawThroughTheirColourTable) {
    Bitmap bitmap;
    bitmap.SetBitsPerPixel(8);
    bitmap.SetSize(2, 1);
    ColourTable table{};
    // As the comments show, an entry holds blue, green, red, then a fourth byte; pixel 0 holds
    // index 2, so it must come out red.
    table[1] = ColourEntry{255, 0, 0, 0};  // blue
    table[2] = ColourEntry{0, 0, 255, 0};  // red
    bitmap.SetColours(table, 3);
    bitmap.MutableRow(0)[0] = 2;
    bitmap.MutableRow(0)[1] = 1;
    PixelSurface surface(2, 1, kGround);
    StretchDraw(surface, kEverywhere, Rect{0, 0, 2, 1}, bitmap);
    EXPECT_EQ(surface.Pixel(0, 0), kRed);
    EXPECT_EQ(surface.Pixel(1, 0), kBlue);
}

// RowsPickedFor keeps only the rows a draw of that height samples; drawing that smaller bitmap
// must give the very pixels the whole bitmap gives, mirrored or not, at any width.
TEST(StretchDrawTest, TheRowsPickedForAHeightDrawTheSamePixelsAtEveryWidth) {
    // Every source pixel distinct (in both pixel formats), so a wrong row or
    // column shows.
    const Bitmap colour = Paint(23, 25, Code);
    Bitmap indexed;
    indexed.SetBitsPerPixel(8);
    indexed.SetSize(23, 25);
    ColourTable table{};
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = ColourEntry{static_cast<uint8_t>(i), 7, 9, 0};
    indexed.SetColours(table, 256);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 23; ++x) indexed.MutableRow(y)[x] = static_cast<uint8_t>(y * 10 + x % 10);
    for (const Bitmap* bitmap : {&colour, static_cast<const Bitmap*>(&indexed)}) {
        for (int height : {1, 7, 12, 24}) {
            const Bitmap rows = RowsPickedFor(*bitmap, height);
            ASSERT_EQ(rows.Height(), height);
            for (int width : {-31, -23, -9, -1, 1, 5, 17, 23, 40}) {
                SCOPED_TRACE(testing::Message() << bitmap->BitsPerPixel() << " bits, " << width << " x " << height);
                const int w = std::abs(width);
                // A negative width becomes a rectangle whose left edge is right of its right edge,
                // so the same columns are drawn mirrored.
                const Rect dest = width > 0 ? Rect{0, 0, w, height} : Rect{w, 0, 0, height};
                PixelSurface whole(w, height, kGround), picked(w, height, kGround);
                StretchDraw(whole, kEverywhere, dest, *bitmap);
                StretchDraw(picked, kEverywhere, dest, rows);
                EXPECT_TRUE(std::equal(whole.Data(), whole.Data() + w * height, picked.Data()));
            }
        }
    }
}

// A zero-wide rectangle, a zero-high rectangle and an empty bitmap must each leave every pixel at
// the ground.
TEST(StretchDrawTest, EmptyBitmapsAndEmptyRectanglesDrawNothing) {
    const Bitmap bitmap = Paint(3, 3, Code);
    PixelSurface surface(6, 6, kGround);
    StretchDraw(surface, kEverywhere, Rect{2, 0, 2, 6}, bitmap);
    StretchDraw(surface, kEverywhere, Rect{0, 3, 6, 3}, bitmap);
    StretchDraw(surface, kEverywhere, Rect{0, 0, 6, 6}, Bitmap());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(surface.Pixel(x, y), kGround);
}

}  // namespace
}  // namespace pagefold
