// Bitmap's layout, its size limit and its shared pixels.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "pictures/bitmap.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

// A row holds width * bits / 8 bytes rounded up to a multiple of four: 5 pixels at 24 bits is 15
// bytes, stored as 16; 677 * 3 = 2031 becomes 2032; a zero width needs no bytes.
TEST(BitmapTest, RowsArePaddedToFourBytes) {
    struct Case {
        int width, bits;
        size_t rowBytes;
    };
    for (const Case& c : {Case{1, 24, 4}, Case{3, 24, 12}, Case{4, 24, 12}, Case{5, 24, 16}, Case{5, 8, 8},
                          Case{4, 8, 4}, Case{0, 24, 0}, Case{677, 24, 2032}})
        EXPECT_EQ(Bitmap::RowBytesFor(c.width, c.bits), c.rowBytes) << c.width << " at " << c.bits;
}

// No bit depth is set, so the bitmap is 24-bit: each 12-byte row holds 9 bytes of white and 3 zero
// padding bytes, and two rows make 24 bytes.
TEST(BitmapTest, NewTwentyFourBitPixelsAreWhiteWithZeroPadding) {
    Bitmap bitmap;
    bitmap.SetSize(3, 2);
    ASSERT_EQ(bitmap.StorageBytes(), 24u);
    for (int stored = 0; stored < 2; ++stored) {
        const uint8_t* row = bitmap.Bits() + stored * 12;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(row[i], 255);
        for (int i = 9; i < 12; ++i) EXPECT_EQ(row[i], 0);
    }
}

// Like the file, storage runs bottom up: of 3 rows, picture row 0 begins at 2 * RowBytes().
TEST(BitmapTest, RowZeroIsTheLastStoredRow) {
    Bitmap bitmap;
    bitmap.SetSize(2, 3);
    bitmap.MutableRow(0)[0] = 7;
    EXPECT_EQ(bitmap.Bits()[2 * bitmap.RowBytes()], 7);
}

// A copy shares the pixel storage until MutableRow is called on it; that call gives the copy its
// own pixels, so the original keeps its white 255.
TEST(BitmapTest, CopiesSharePixelsUntilOneChanges) {
    Bitmap original;
    original.SetSize(4, 4);
    Bitmap copy = original;
    EXPECT_TRUE(copy.SharesPixelsWith(original));
    copy.MutableRow(1)[0] = 0;
    EXPECT_FALSE(copy.SharesPixelsWith(original));
    EXPECT_EQ(original.Row(1)[0], 255) << "a change to a copy never shows in the original";
    EXPECT_EQ(copy.Row(1)[0], 0);
}

// 20000 * 20000 pixels * 3 bytes is 1.2 GB, past the limit: SetSize throws, and the earlier 2 x 2
// size and its pixels stay as they were.
TEST(BitmapTest, SizePastTheLimitIsRefusedAndChangesNothing) {
    Bitmap bitmap;
    bitmap.SetSize(2, 2);
    EXPECT_EQ(test::MessageOf([&] { bitmap.SetSize(20000, 20000); }), "Out of system resources")  // 1.2 GB of pixels
        << "the bitmap keeps its size";
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_NE(bitmap.Bits(), nullptr);
}

}  // namespace
}  // namespace pagefold
