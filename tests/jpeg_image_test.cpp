// Loading and decoding album pictures: what the decoder's parameters show,
// how failures leave a picture, and how copies share bytes and pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <jerror.h>
#include <jpeglib.h>

#include "base/errors.h"
#include "pictures/jpeg_image.h"
#include "pictures/picture.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;
using test::Rgb;

// Builds the exact text a load or decode failure carries for libjpeg error `code`, so tests
// compare whole messages from MessageOf against the library's own constants rather than guessing
// numbers.
std::string LibraryError(int code) { return "JPEG error #" + std::to_string(code); }

// The colour of picture pixel (x, y), top row 0, whatever the bitmap's format.
Rgb PixelAt(const Bitmap& bitmap, int x, int y) {
    const uint8_t* row = bitmap.Row(y);
    // An 8-bit bitmap holds palette indices, so the colour comes from the palette entry; otherwise
    // each 24-bit pixel is three bytes stored blue, green, red, which is why red is read at x * 3
    // + 2.
    if (bitmap.BitsPerPixel() == 8) {
        const ColourEntry& c = bitmap.Colours()[row[x]];
        return Rgb{c.red, c.green, c.blue};
    }
    return Rgb{row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
}

bool Near(Rgb a, Rgb b, int tolerance = 8) {
    // Each channel may differ by up to `tolerance`, because lossy JPEG rarely reproduces a colour
    // exactly: (250,5,2) is near (255,0,0) at the default 8, since no channel is more than 5 away.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

JpegImage Loaded(const Bytes& bytes) {
    // Only loads; decoding happens later, on the first call to Decoded().
    JpegImage image;
    image.LoadFromBytes(bytes);
    return image;
}

using test::MessageOf;

using test::FindMarker;
using test::WithDeclaredSize;

class JpegImageTest : public ::testing::Test {
protected:
    // The default pixel format is set through a static call and outlives a test, so it is put back
    // to TrueColour after each one; without this the EightBit test would change how every later
    // picture decodes.
    void TearDown() override { JpegImage::SetDefaultPixelFormat(JpegPixelFormat::TrueColour); }
};

TEST_F(JpegImageTest, LoadReadsTheHeaderAndDecodesNothing) {
    const Bytes bytes = test::FlatJpeg(35, 39, test::kRed);
    JpegImage image = Loaded(bytes);
    EXPECT_EQ(image.Width(), 35);
    EXPECT_EQ(image.Height(), 39);
    // Loading parses only the header: the size is known, yet no bitmap exists, the bytes are kept
    // exactly as given, and the quality stays at its default of 90.
    EXPECT_FALSE(image.HasBitmap());
    EXPECT_EQ(image.Data()->Bytes, bytes);
    EXPECT_EQ(image.CompressionQuality, 90);
}

TEST_F(JpegImageTest, ColourPictureDecodesTo24BitBottomUpBgrRows) {
    // Awkward size: rows of 105 bytes padded to 108.
    JpegImage image = Loaded(test::TopBottomJpeg(35, 40, test::kRed, test::kBlue, {95, false, false}));
    const Bitmap& bitmap = image.Decoded();
    ASSERT_EQ(bitmap.BitsPerPixel(), 24);
    ASSERT_EQ(bitmap.Width(), 35);
    ASSERT_EQ(bitmap.Height(), 40);
    // 35 pixels at 3 bytes make 105 bytes, rounded up to the next multiple of 4, which gives 108.
    EXPECT_EQ(bitmap.RowBytes(), 108u);

    // Row 0 is the top of the picture: red, stored as blue, green, red.
    const uint8_t* top = bitmap.Row(0);
    EXPECT_LT(top[0], 10);
    EXPECT_LT(top[1], 10);
    EXPECT_GT(top[2], 245);
    // The first stored row is the bottom of the picture: blue.
    const uint8_t* firstStored = bitmap.Bits();
    EXPECT_GT(firstStored[0], 245);
    EXPECT_LT(firstStored[2], 10);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (size_t pad = 105; pad < 108; ++pad) ASSERT_EQ(bitmap.Row(y)[pad], 0) << "row " << y;
}

TEST_F(JpegImageTest, GrayscalePictureDecodesTo8BitWith236GrayLevels) {
    JpegImage image = Loaded(test::GrayRampJpeg(256, 4));
    const Bitmap& bitmap = image.Decoded();
    ASSERT_EQ(bitmap.BitsPerPixel(), 8);
    EXPECT_EQ(bitmap.ColourCount(), 236);
    // 256 one-byte indices are already a multiple of 4, so no padding is added.
    EXPECT_EQ(bitmap.RowBytes(), 256u);
    std::set<int> used;
    for (int i = 0; i < 236; ++i) {
        // Every palette entry must be a gray, with red, green and blue equal.
        const ColourEntry& c = bitmap.Colours()[static_cast<size_t>(i)];
        ASSERT_EQ(c.red, c.green);
        ASSERT_EQ(c.red, c.blue);
    }
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            ASSERT_LT(bitmap.Row(y)[x], 236);
            used.insert(bitmap.Row(y)[x]);
        }
    // The ramp runs from black to white over many of the levels.
    EXPECT_LT(PixelAt(bitmap, 0, 0).r, 8);
    EXPECT_GT(PixelAt(bitmap, 255, 0).r, 247);
    // A 256-pixel ramp should land on more than 200 distinct indices, proving the decoder spreads
    // it over the levels rather than a few.
    EXPECT_GT(used.size(), 200u);
}

TEST_F(JpegImageTest, EightBitPixelFormatQuantisesColourPictures) {
    // With EightBit as the default, colour pictures are quantised to a palette of at most 236
    // entries; the wider tolerance of 24 allows for the quantisation error.
    JpegImage::SetDefaultPixelFormat(JpegPixelFormat::EightBit);
    JpegImage image = Loaded(test::SplitJpeg(64, 16, test::kRed, test::kGreen, {95, false, false}));
    const Bitmap& bitmap = image.Decoded();
    ASSERT_EQ(bitmap.BitsPerPixel(), 8);
    EXPECT_GT(bitmap.ColourCount(), 0);
    EXPECT_LE(bitmap.ColourCount(), 236);
    // x = 4 lies in the left, red half of the 64-pixel width and x = 60 in the right, green half.
    EXPECT_TRUE(Near(PixelAt(bitmap, 4, 8), test::kRed, 24)) << Describe(PixelAt(bitmap, 4, 8));
    EXPECT_TRUE(Near(PixelAt(bitmap, 60, 8), test::kGreen, 24)) << Describe(PixelAt(bitmap, 60, 8));
}

TEST_F(JpegImageTest, OneRowPictureDecodesToOneRow) {
    JpegImage image = Loaded(test::FlatJpeg(37, 1, test::kYellow));
    const Bitmap& bitmap = image.Decoded();
    ASSERT_EQ(bitmap.Height(), 1);
    ASSERT_EQ(bitmap.Width(), 37);
    // 37 pixels at 3 bytes make 111 bytes, padded to 112, so byte 111 is the only padding byte and
    // must be zero.
    EXPECT_EQ(bitmap.RowBytes(), 112u);
    EXPECT_TRUE(Near(PixelAt(bitmap, 36, 0), test::kYellow)) << Describe(PixelAt(bitmap, 36, 0));
    EXPECT_EQ(bitmap.Row(0)[111], 0);
}

TEST_F(JpegImageTest, ProgressivePictureDecodesLikeBaseline) {
    JpegImage image = Loaded(test::SplitJpeg(48, 48, test::kBlue, test::kWhite, {90, true}));
    const Bitmap& bitmap = image.Decoded();
    EXPECT_TRUE(Near(PixelAt(bitmap, 2, 24), test::kBlue)) << Describe(PixelAt(bitmap, 2, 24));
    EXPECT_TRUE(Near(PixelAt(bitmap, 45, 24), test::kWhite)) << Describe(PixelAt(bitmap, 45, 24));
}

TEST_F(JpegImageTest, FourComponentPicturesDecodeToTheirColours) {
    // Pure red is C 0, M 255, Y 255, K 0; Adobe's files store it inverted.
    struct Case {
        const char* name;
        bool adobe;
        uint8_t stored[4];
    };
    // Both the inverted and the plain storage of the same colour must decode to red, so the
    // decoder has to tell them apart by the Adobe flag the encoder writes.
    for (const Case& c : {Case{"adobe inverted", true, {255, 0, 0, 255}}, Case{"plain", false, {0, 255, 255, 0}}}) {
        Bytes cmyk;
        for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), c.stored, c.stored + 4);
        JpegImage image = Loaded(EncodeCmykJpeg(cmyk.data(), 16, 16, c.adobe));
        const Bitmap& bitmap = image.Decoded();
        ASSERT_EQ(bitmap.BitsPerPixel(), 24) << c.name;
        EXPECT_TRUE(Near(PixelAt(bitmap, 8, 8), test::kRed)) << c.name << " " << Describe(PixelAt(bitmap, 8, 8));
    }
}

TEST_F(JpegImageTest, TruncatedPictureDecodesWithoutAnyMessage) {
    for (bool progressive : {false, true}) {
        // Cut in the middle of the first scan's entropy-coded data.
        Bytes bytes = test::SplitJpeg(64, 64, test::kRed, test::kBlue, {90, progressive});
        const size_t scan = FindMarker(bytes, 0xDA);
        // The two bytes after the scan marker give the segment length big-endian, counting
        // themselves, so scan + 2 + length is the first byte of entropy-coded data.
        const size_t scanData = scan + 2 + (size_t{bytes[scan + 2]} << 8 | bytes[scan + 3]);
        size_t scanEnd = scanData;
        auto isMarker = [&](size_t i) {
            // Inside entropy-coded data 0xFF 0x00 is a stuffed byte and 0xD0 to 0xD7 are restart
            // markers, so only other values end the scan; the loop relies on some marker following
            // the scan.
            return bytes[i] == 0xFF && bytes[i + 1] != 0 && (bytes[i + 1] < 0xD0 || bytes[i + 1] > 0xD7);
        };
        while (!isMarker(scanEnd)) ++scanEnd;
        ASSERT_GT(scanEnd - scanData, 20u);
        // The cut falls halfway through more than 20 bytes of scan data, so it is surely inside
        // the scan and not at a boundary.
        bytes.resize(scanData + (scanEnd - scanData) / 2);
        JpegImage image = Loaded(bytes);
        ASSERT_NO_THROW(image.Decoded()) << "progressive " << progressive;
        EXPECT_EQ(image.Decoded().Width(), 64);
        EXPECT_EQ(image.Decoded().Height(), 64);
    }
}

TEST_F(JpegImageTest, BytesThatAreNotJpegFailAtLoadWithTheLibrarysCode) {
    const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    JpegImage image;
    // The failure comes from Load itself, since the header cannot be read.
    EXPECT_EQ(MessageOf([&] { image.LoadFromBytes(text); }), LibraryError(JERR_NO_SOI));
    // The bytes stay stored, without a size.
    ASSERT_NE(image.Data(), nullptr);
    EXPECT_EQ(image.Data()->Bytes, text);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_FALSE(image.HasBitmap());
}

TEST_F(JpegImageTest, EmptyPictureFailsAtItsFirstDecodeAndNeverAgain) {
    JpegImage image;
    ASSERT_NO_THROW(image.LoadFromBytes({}));
    EXPECT_FALSE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    // Empty bytes pass Load and leave the picture non-empty, as it holds data; the failure waits
    // until decoding.
    EXPECT_EQ(MessageOf([&] { image.Decoded(); }), LibraryError(JERR_INPUT_EMPTY));
    ASSERT_TRUE(image.HasBitmap());
    // After the failure, the empty result is kept: later calls raise nothing and do not retry the
    // decode.
    EXPECT_EQ(MessageOf([&] { image.Decoded(); }), "(no error)");
    EXPECT_TRUE(image.Decoded().Empty());
}

TEST_F(JpegImageTest, FailureWhileScansAreReadLeavesAnEmptyBitmapForGood) {
    // A progressive picture whose second scan names a component the frame
    // does not have: the library stops while it reads the scans.
    JpegImage image = Loaded(test::WithBrokenSecondScan(test::FlatJpeg(32, 32, test::kGreen, {90, true})));
    // Same as for empty input: the first decode reports the library's code, then an empty bitmap
    // stays for good.
    EXPECT_EQ(MessageOf([&] { image.Decoded(); }), LibraryError(JERR_BAD_COMPONENT_ID));
    EXPECT_TRUE(image.HasBitmap());
    EXPECT_EQ(MessageOf([&] { image.Decoded(); }), "(no error)");
    EXPECT_TRUE(image.Decoded().Empty());
}

TEST_F(JpegImageTest, FailureAfterTheRowsKeepsTheDecodedRows) {
    // A second frame header after the scan is fatal only once all rows are in.
    Bytes bytes = test::FlatJpeg(16, 16, test::kBlue);
    const Bytes secondFrame = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
    // The extra frame header goes in before the last two bytes, so it follows the scan and the
    // library meets it only after every row has been decoded.
    bytes.insert(bytes.end() - 2, secondFrame.begin(), secondFrame.end());
    JpegImage image = Loaded(bytes);
    EXPECT_EQ(MessageOf([&] { image.Decoded(); }), LibraryError(JERR_SOF_DUPLICATE));
    EXPECT_EQ(MessageOf([&] { image.Decoded(); }), "(no error)");
    // The rows decoded before the failure are kept, so the pixels still show the picture's colour.
    EXPECT_TRUE(Near(PixelAt(image.Decoded(), 8, 8), test::kBlue)) << Describe(PixelAt(image.Decoded(), 8, 8));
}

TEST_F(JpegImageTest, PictureDeclaringAHugeSizeIsRefusedBeforeAnyAllocation) {
    const Bytes small = test::FlatJpeg(16, 16, test::kRed);
    struct Case {
        int width, height;
    };
    // 18919 x 18919 at 24 bits is just past 1 GiB; 65500 x 65500 is far past.
    for (const Case& c : {Case{18919, 18919}, Case{65500, 65500}, Case{65500, 16400}}) {
        JpegImage image = Loaded(WithDeclaredSize(small, c.width, c.height));
        // The header's declared size is still reported, even though the decode refuses it.
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(MessageOf([&] { image.Decoded(); }), "Out of system resources") << c.width << "x" << c.height;
        EXPECT_TRUE(image.Decoded().Empty());
    }
}

TEST_F(JpegImageTest, CopiesShareBytesAndDecodedPixels) {
    JpegImage source = Loaded(test::FlatJpeg(20, 10, test::kRed));
    source.CompressionQuality = 50;
    source.PixelFormat = JpegPixelFormat::EightBit;

    JpegImage before;
    before.Assign(source);
    EXPECT_EQ(before.Data(), source.Data());
    EXPECT_FALSE(before.HasBitmap());
    // Assign shares the source's data, but not its quality of 50; the copy keeps its own default
    // of 90.
    EXPECT_EQ(before.CompressionQuality, 90) << "a copy keeps its own settings";

    source.PixelFormat = JpegPixelFormat::TrueColour;
    const Bitmap& decoded = source.Decoded();
    JpegImage after;
    after.Assign(source);
    ASSERT_TRUE(after.HasBitmap());
    // A copy made after the source has decoded gets the same pixels, not a second decode.
    EXPECT_TRUE(after.Decoded().SharesPixelsWith(decoded));
}

TEST_F(JpegImageTest, PictureHolderMakesANewDefaultPictureSharingTheData) {
    JpegImage source = Loaded(test::FlatJpeg(20, 10, test::kRed));
    source.CompressionQuality = 50;
    source.PixelFormat = JpegPixelFormat::EightBit;
    source.Decoded();

    PictureHolder holder;
    int changes = 0;
    holder.OnChange = [&] { ++changes; };
    // Assigning through the holder fires OnChange once; the held picture is a new JpegImage with
    // default quality and format, sharing the source's data and decoded pixels.
    holder.Assign(&source);
    EXPECT_EQ(changes, 1);
    auto* held = dynamic_cast<JpegImage*>(holder.Held());
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &source);
    EXPECT_EQ(held->Data(), source.Data());
    EXPECT_EQ(held->CompressionQuality, 90);
    EXPECT_EQ(held->PixelFormat, JpegPixelFormat::TrueColour);
    ASSERT_TRUE(held->HasBitmap());
    EXPECT_TRUE(held->Decoded().SharesPixelsWith(source.Decoded()));

    PictureHolder other;
    other.Assign(holder);
    EXPECT_EQ(dynamic_cast<JpegImage*>(other.Held())->Data(), source.Data());

    // Assigning null clears the holder and fires OnChange a second time.
    holder.Assign(static_cast<const Graphic*>(nullptr));
    EXPECT_EQ(holder.Held(), nullptr);
    EXPECT_EQ(changes, 2);
}

TEST_F(JpegImageTest, SaveWritesTheStoredBytesUnchanged) {
    test::ScratchFolder folder;
    Bytes bytes = test::FlatJpeg(24, 24, test::kGreen, {75, true});
    const Bytes trailing = {'a', 'f', 't', 'e', 'r', ' ', 'E', 'O', 'I'};
    // Bytes after the end of the picture are kept too, which shows nothing is re-encoded.
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    JpegImage loaded = Loaded(bytes);
    loaded.Decoded();
    JpegImage exported;
    exported.CompressionQuality = 50;
    exported.Assign(loaded);
    // Neither the decode nor the copy's quality of 50 affects saving: the stored bytes are written
    // back unchanged.
    exported.SaveToFile(folder / "out.jpg");
    EXPECT_EQ(test::ReadFile(folder / "out.jpg"), bytes);
}

TEST_F(JpegImageTest, SaveFailuresCarryTheirMessages) {
    test::ScratchFolder folder;
    JpegImage image = Loaded(test::FlatJpeg(8, 8, test::kRed));
    const std::string missing = folder / "no such folder/out.jpg";
    EXPECT_EQ(MessageOf([&] { image.SaveToFile(missing); }), "Cannot create file " + missing);
    // A named pipe or a device is no file to replace, and it is never opened.
    for (const std::string& held : test::NamesHeldByNonFiles(folder, "jpg")) {
        EXPECT_EQ(MessageOf([&] { image.SaveToFile(held); }), "Cannot create file " + held);
        EXPECT_TRUE(test::StillNoRegularFile(held)) << held;
    }
}

}  // namespace
}  // namespace pagefold
