// The bitmap files the export writes and the save dialog reads back.
#include <gtest/gtest.h>

#include "base/little_endian.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;
using test::ColourBitmap;

// Header fields of a bitmap file are little-endian, so these read a 32- or 16-bit value at byte
// offset `at` of the encoded file.
uint32_t U32(const Bytes& b, size_t at) { return Get32(b.data() + at); }
uint16_t U16(const Bytes& b, size_t at) { return Get16(b.data() + at); }

TEST(BitmapFileTest, ThreeByTwoColourPictureIsA78ByteFile) {
    // At 24 bits a row of 3 pixels is 9 bytes, padded to 12, so the two rows take 24 bytes; after
    // the 14-byte file header and the 40-byte info header that makes 54 + 24 = 78.
    const Bytes file = EncodeBitmapFile(ColourBitmap(3, 2));
    ASSERT_EQ(file.size(), 78u);
    // Read in order: "BM", file size 78, two reserved zeros, pixel offset 54; then info size 40,
    // width 3, height 2 (positive, so rows are stored bottom up), 1 plane, 24 bits, no
    // compression, image size 24, and four zero fields for resolution and colour counts.
    const Bytes header = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                          40,  0,   0,  0, 3, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
                          24,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), header);
    // The bottom row first: row 1 of the picture, three B, G, R pixels, then
    // three zero bytes.
    const Bytes bottom = {0, 101, 201, 10, 101, 202, 20, 101, 203, 0, 0, 0};
    // Picture row 0 is stored last, at bytes 66 to 77; the fixture's green differs by row (100
    // here, 101 below), so a swapped order shows.
    const Bytes top = {0, 100, 200, 10, 100, 201, 20, 100, 202, 0, 0, 0};
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 66), bottom);
    EXPECT_EQ(Bytes(file.begin() + 66, file.end()), top);
}

// The bitmap sets only 236 colours, yet the file always carries a full 256-entry table: 54 + 256 *
// 4 = 1078 bytes before the pixels, and rows of 5 indices padded to 8 give 3 * 8 = 24 more.
TEST(BitmapFileTest, GrayscalePictureHas8BitRowsAfterA256ColourTable) {
    Bitmap gray;
    gray.SetBitsPerPixel(8);
    gray.SetSize(5, 3);
    ColourTable table{};
    for (int i = 0; i < 236; ++i) table[static_cast<size_t>(i)] = ColourEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    gray.SetColours(table, 236);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) gray.MutableRow(y)[x] = static_cast<uint8_t>(x + 10 * y);
    const Bytes file = EncodeBitmapFile(gray);
    ASSERT_EQ(file.size(), 1078u + 3 * 8);
    // Offsets 2, 10, 28, 34 and 46 hold the file size, pixel offset, bits per pixel, image size
    // and colours used.
    EXPECT_EQ(U32(file, 2), 1078u + 24);
    EXPECT_EQ(U32(file, 10), 1078u);
    EXPECT_EQ(U16(file, 28), 8);
    EXPECT_EQ(U32(file, 34), 24u);
    EXPECT_EQ(U32(file, 46), 256u);
    // Table entry 7 is stored as blue, green, red, then a zero byte.
    EXPECT_EQ(Bytes(file.begin() + 54 + 4 * 7, file.begin() + 54 + 4 * 8), (Bytes{7, 7, 7, 0}));
    // The bottom row (picture row 2) first, 5 indices and 3 zero bytes.
    EXPECT_EQ(Bytes(file.begin() + 1078, file.begin() + 1086), (Bytes{20, 21, 22, 23, 24, 0, 0, 0}));

    // Decoding turns the rows back over, so Row(0) is the top picture row: its index at x = 4 is 4
    // + 10 * 0 = 4.
    const Bitmap back = DecodeBitmapFile(file.data(), file.size());
    EXPECT_EQ(back.BitsPerPixel(), 8);
    EXPECT_EQ(back.Row(0)[4], 4);
    EXPECT_EQ(back.Colours()[9].green, 9);
}

}  // namespace
}  // namespace pagefold
