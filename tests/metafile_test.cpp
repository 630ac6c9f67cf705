// Metafiles as the export writes them: the frame, the placeable header, the
// records, read back; and every export file where it cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "base/errors.h"
#include "base/little_endian.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/metafile.h"
#include "pictures/metafile_reader.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;

// Reads the 32-bit little-endian value that Get32 decodes at byte offset at; at + 4 must lie
// within b, which is why the enhanced test asserts a minimum size before reading.
uint32_t U32(const Bytes& b, size_t at) { return Get32(b.data() + at); }
uint16_t U16(const Bytes& b, size_t at) { return Get16(b.data() + at); }

using test::ColourBitmap;

// The frame is computed from this device's first and third numbers: 640 pixels give MulDiv(640,
// 32000, 1024) = 20000 hundredths of a millimetre, so one pixel is 0.3125 mm.
const ReferenceDevice kScreen{320, 240, 1024, 768};

// `picture` recorded into a metafile of `width` x `height` pixels, drawn over all of it.
void Record(Metafile& metafile, const Bitmap& picture, int width, int height) {
    metafile.SetWidth(width);
    metafile.SetHeight(height);
    // The canvas is created after the size is set; the frame test below shows the frame is only
    // computed once a canvas exists.
    MetafileCanvas canvas(metafile, kScreen);
    canvas.StretchDraw(Rect{0, 0, width, height}, picture);
}

// Rounds half away from zero: 3/2 gives 2 and -3/2 gives -2, while 5/4 gives 1 and 7/4 gives 2. A
// zero divisor yields -1, and 2e9 * 2e9 must not overflow before the division.
TEST(MetafileTest, MulDivRoundsToTheNearest) {
    struct Case {
        int32_t a, b, c, result;
    };
    for (const Case& c : {Case{640, 32000, 1024, 20000}, Case{20000, 96, 2540, 756}, Case{15000, 96, 2540, 567},
                          Case{3, 1, 2, 2}, Case{-3, 1, 2, -2}, Case{5, 1, 4, 1}, Case{7, 1, 4, 2}, Case{1, 1, 0, -1},
                          Case{2000000000, 2000000000, 2000000000, 2000000000}})
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MetafileTest, FrameFollowsThePixelSizeAndTheReferenceScreen) {
    Metafile metafile;
    metafile.SetWidth(640);
    metafile.SetHeight(480);
    EXPECT_EQ(metafile.FrameWidth(), 0);
    { MetafileCanvas canvas(metafile, kScreen); }
    EXPECT_EQ(metafile.FrameWidth(), 20000);
    EXPECT_EQ(metafile.FrameHeight(), 15000);

    // With no width or height set, the frame spans the whole device: 1024 pixels at 0.3125 mm give
    // 32000, and 768 pixels give 24000.
    Metafile unsized;
    { MetafileCanvas canvas(unsized, kScreen); }
    EXPECT_EQ(unsized.FrameWidth(), 32000) << "width 0: the whole reference screen";
    EXPECT_EQ(unsized.FrameHeight(), 24000);
}

TEST(MetafileTest, PlaceableHeaderOfThe640By480Example) {
    Metafile metafile;
    Record(metafile, ColourBitmap(4, 3), 640, 480);
    const Bytes file = metafile.PlaceableBytes();
    // Offsets 10-13 hold the bounds 0x02F4 = 756 and 0x0237 = 567. These are the 20000 x 15000
    // frame converted at 96 units per inch, as MulDiv(20000, 96, 2540) and MulDiv(15000, 96, 2540)
    // in the rounding test. Offset 14 holds the 96.
    const Bytes header = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0,    0xF4,
                          0x02, 0x37, 0x02, 96,   0, 0, 0, 0, 0, 0xB2, 0x57};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 22), header);
    // The Windows metafile behind it: its header counts its own size and
    // ends with the end record.
    EXPECT_EQ(U16(file, 22), 1);
    EXPECT_EQ(U16(file, 24), 9);
    EXPECT_EQ(U16(file, 26), 0x0300);
    // The Windows metafile header stores its total size in 16-bit words, so doubling it must equal
    // the bytes after the 22-byte placeable header.
    EXPECT_EQ(U32(file, 28) * 2, file.size() - 22);
    // The end record is three words long with function 0.
    EXPECT_EQ(Bytes(file.end() - 6, file.end()), (Bytes{3, 0, 0, 0, 0, 0}));
}

TEST(MetafileTest, EnhancedRecordingIsWellFormed) {
    Metafile metafile;
    Record(metafile, ColourBitmap(4, 3), 4, 3);
    const Bytes& emf = metafile.EnhancedBytes();
    ASSERT_GE(emf.size(), 108u);
    // Record type 1 is the header, offset 40 holds its signature, and offsets 48 and 52 hold the
    // total bytes and record count that the walk below recomputes.
    EXPECT_EQ(U32(emf, 0), 1u);
    EXPECT_EQ(U32(emf, 40), 0x464D4520u);
    EXPECT_EQ(U32(emf, 48), emf.size());
    uint32_t records = 0, lastType = 0;
    bool stretch = false;
    // Each record's size sits at offset 4. Asserting at least 8 keeps the walk advancing, so a
    // zero size cannot loop forever.
    for (size_t at = 0; at < emf.size(); at += U32(emf, at + 4)) {
        ASSERT_GE(U32(emf, at + 4), 8u);
        ++records;
        lastType = U32(emf, at);
        stretch = stretch || lastType == 81;
    }
    EXPECT_EQ(U32(emf, 52), records);
    EXPECT_EQ(lastType, 14u) << "ends with EMR_EOF";
    EXPECT_TRUE(stretch);
    EXPECT_EQ(U32(emf, 24), 0u);
    // Offsets 24 and 32 are the frame's left and right edges.
    EXPECT_EQ(U32(emf, 32), 125u) << "frame: 4 pixels of 0.3125 mm, in 0.01 mm";
}

TEST(MetafileTest, BothFormsReadBackToThePictureDrawn) {
    const Bitmap picture = ColourBitmap(6, 5);
    Metafile metafile;
    Record(metafile, picture, 6, 5);
    for (const Bytes& bytes : {metafile.EnhancedBytes(), metafile.PlaceableBytes()}) {
        int width = 0, height = 0;
        const Bitmap back = ReadMetafileBitmap(bytes.data(), bytes.size(), width, height);
        ASSERT_EQ(back.Width(), 6);
        ASSERT_EQ(back.Height(), 5);
        // 18 bytes are 6 pixels of 3 bytes each.
        for (int y = 0; y < 5; ++y) EXPECT_EQ(0, std::memcmp(back.Row(y), picture.Row(y), 18)) << "row " << y;
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
    // Twenty-two bytes, the length of a placeable header, but neither form's signature.
    const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    int width = 0, height = 0;
    EXPECT_THROW(ReadMetafileBitmap(junk.data(), junk.size(), width, height), Exception);
}

TEST(MetafileTest, WmfNamesGetThePlaceableFormAnyOtherTheEnhancedBytes) {
    test::ScratchFolder folder;
    Metafile metafile;
    Record(metafile, ColourBitmap(4, 3), 4, 3);
    const std::pair<std::string, bool> names[] = {
        {"photo3.wmf", true},     {"photo3.WMF", true},  {"photo3.Wmf", true},
        {"my.wmf.f1iles", false}, {"photo3.emf", false}, {"noextension", false},
    };
    for (const auto& [name, placeable] : names) {
        EXPECT_EQ(HasWmfExtension(name), placeable) << name;
        metafile.SaveToFile(folder / name);
        const Bytes written = test::ReadFile(folder / name);
        EXPECT_EQ(written, placeable ? metafile.PlaceableBytes() : metafile.EnhancedBytes()) << name;
    }
    // An extension on a folder name does not make the file a Windows metafile.
    EXPECT_FALSE(HasWmfExtension("folder.wmf/picture"));
}

// A Windows metafile keeps sizes in 16 bits: a wider picture is refused
// before anything is written, and its enhanced form (32-bit sizes) is kept.
TEST(MetafileTest, PicturesPastWhatAWindowsMetafileHoldsAreRefusedAsSuch) {
    test::ScratchFolder folder;
    // 40000 and 33000 are both past 32767; 20000 further down fits.
    for (const auto& [w, h] : {std::pair{40000, 2}, std::pair{2, 33000}}) {
        Metafile metafile;
        Record(metafile, ColourBitmap(w, h), w, h);
        const std::string wmf = folder / "wide.wmf";
        EXPECT_EQ(test::MessageOf([&] { metafile.SaveToFile(wmf); }),
                  "A picture of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels is too large for a Windows metafile (its sizes have 16 bits); an enhanced metafile "
                      "holds it");
        EXPECT_FALSE(test::Exists(wmf));
        metafile.SaveToFile(folder / "wide.emf");
        int width = 0, height = 0;
        const Bytes emf = test::ReadFile(folder / "wide.emf");
        const Bitmap back = ReadMetafileBitmap(emf.data(), emf.size(), width, height);
        EXPECT_EQ(back.Width(), w);
        EXPECT_EQ(back.Height(), h);
    }
    Metafile large;  // large, and still within 16 bits
    Record(large, ColourBitmap(20000, 1), 20000, 1);
    EXPECT_NO_THROW(large.SaveToFile(folder / "large.wmf"));
}

TEST(MetafileTest, AnEnhancedSizeWithNoPositiveCounterpartIsInvalid) {
    Metafile metafile;
    Record(metafile, ColourBitmap(4, 3), 4, 3);
    Bytes emf = metafile.EnhancedBytes();
    // The stretch record's destination width, as a crafted file could hold it.
    size_t at = 0;
    while (at + 8 <= emf.size() && (emf[at] | emf[at + 1] << 8) != 81) at += emf[at + 4] | emf[at + 5] << 8;
    ASSERT_LT(at + 80, emf.size());
    // Offset 72 of the stretch record is its destination width. 0x80000000 is the lowest 32-bit
    // integer, whose negation does not fit.
    emf[at + 72] = 0, emf[at + 73] = 0, emf[at + 74] = 0, emf[at + 75] = 0x80;
    int width = 0, height = 0;
    EXPECT_THROW(ReadMetafileBitmap(emf.data(), emf.size(), width, height), Exception);
}

// Every kind of file the export writes, where it cannot be written: a
// folder that is not there, a named pipe under the name (neither replaced
// nor opened: it would wait for a reader).
TEST(ExportFileTest, SaveFailuresCarryTheirMessagesAndLeaveNoFile) {
    test::ScratchFolder folder;
    Metafile metafile;
    Record(metafile, ColourBitmap(4, 3), 4, 3);
    // The wmf and emf entries share SaveToFile, which picks the form by the name's extension.
    const std::pair<std::string, std::function<void(const std::string&)>> writers[] = {
        {"bmp", [](const std::string& path) { SaveBitmapToFile(ColourBitmap(2, 2), path); }},
        {"wmf", [&metafile](const std::string& path) { metafile.SaveToFile(path); }},
        {"emf", [&metafile](const std::string& path) { metafile.SaveToFile(path); }},
    };
    for (const auto& [extension, save] : writers) {
        const std::string missing = folder / ("no folder/picture." + extension);
        // The message carries the full path that was asked for.
        EXPECT_EQ(test::MessageOf([&] { save(missing); }), "Cannot create file " + missing);
        for (const std::string& held : test::NamesHeldByNonFiles(folder, extension)) {
            EXPECT_EQ(test::MessageOf([&] { save(held); }), "Cannot create file " + held);
            EXPECT_TRUE(test::StillNoRegularFile(held)) << held;
        }
    }
    // Nothing recorded: nothing to convert, and no file made.
    Metafile empty;
    const std::string name = folder / "nothing.wmf";
    // A metafile with no canvas ever recorded reports a resource failure instead of writing an
    // empty file.
    EXPECT_EQ(test::MessageOf([&] { empty.SaveToFile(name); }), "Out of system resources");
    EXPECT_FALSE(test::Exists(name));
}

}  // namespace
}  // namespace pagefold
