// "&Save All As..." on the fake platform: the names it writes, the three
// formats, the dialog's memory between runs, and failures part-way.
#include <gtest/gtest.h>

#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <cstdio>
#include <filesystem>

#include "export/export_names.h"
#include "pictures/bitmap_file.h"
#include "pictures/jpeg_image.h"
#include "pictures/metafile.h"
#include "pictures/metafile_reader.h"
#include "tests/support/window_fixture.h"

namespace pagefold {
namespace {

using test::Bytes;

TEST(ExportNamesTest, NumberGoesBeforeTheLastFourCharactersOfTheBaseName) {
    struct Case {
        std::string chosen;
        int filter;
        int number;
        std::string output;
    };
    // Read from the table: with no recognised extension the number and the type's extension are
    // appended (photo to photo1.jpg, empty to 1.jpg); when the string holds the type's extension
    // in all lower or all upper case, the number goes before its last four characters, even when
    // that extension sits earlier (my.jpg.files to my.jpg.f1iles, likewise a folder in the path);
    // photo.Jpg is not recognised, and filter 7 gives a metafile name.
    const Case cases[] = {
        {"photo", 1, 1, "photo1.jpg"},
        {"photo.jpg", 1, 1, "photo1.jpg"},
        {"photo.JPG", 1, 2, "photo2.JPG"},
        {"photo.Jpg", 1, 1, "photo.Jpg1.jpg"},
        {"my.jpg.files", 1, 1, "my.jpg.f1iles"},
        {"a.jpg", 2, 1, "a.jpg1.bmp"},
        {"a.jpg", 2, 2, "a.jpg2.bmp"},
        {"photo", 2, 3, "photo3.bmp"},
        {"photo", 3, 12, "photo12.wmf"},
        {"photo", 7, 1, "photo1.wmf"},
        {"/home/ann/x.jpg.d/photo", 1, 1, "/home/ann/x.jpg.d/p1hoto"},
        {"", 1, 1, "1.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.chosen, c.filter, c.number), c.output) << c.chosen << " filter " << c.filter;
}

// True when `exported` holds exactly the pixels the viewer decodes from `jpeg`
// (a round trip, every pixel and the bit depth).
::testing::AssertionResult SameAsDecoded(const Bitmap& exported, const Bytes& jpeg) {
    // The expected pixels come from the viewer's own decoder, so the comparison holds exports to
    // whatever it produces.
    JpegImage picture;
    picture.LoadFromBytes(jpeg);
    const Bitmap& decoded = picture.Decoded();
    if (exported.Width() != decoded.Width() || exported.Height() != decoded.Height() ||
        exported.BitsPerPixel() != decoded.BitsPerPixel())
        return ::testing::AssertionFailure()
               << exported.Width() << " x " << exported.Height() << " x " << exported.BitsPerPixel() << " against "
               << decoded.Width() << " x " << decoded.Height() << " x " << decoded.BitsPerPixel();
    // Only the bytes that carry pixels are compared, width times bits per pixel over 8, so row
    // padding may differ: 40 pixels at 24 bits are 120 bytes.
    const size_t used = static_cast<size_t>(decoded.Width()) * decoded.BitsPerPixel() / 8;
    for (int y = 0; y < decoded.Height(); ++y)
        if (std::memcmp(exported.Row(y), decoded.Row(y), used) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

class SaveAllAsTest : public test::FakeAlbumTest {
protected:
    void SetUp() override {
        // Three pictures: a coloured one, a blue and white split, and a 50 by 20 gray ramp, the
        // last giving the 8-bit case.
        pictures_ = {test::ColouredPicture(0), test::SplitJpeg(40, 30, test::kBlue, test::kWhite, {90, true}),
                     test::GrayRampJpeg(50, 20)};
        OpenAlbum(pictures_);
        // Exports go to their own folder inside the work folder.
        out_ = work_ / "out";
        std::filesystem::create_directory(out_);
    }
    // The command as the menu runs it, through the window's dispatch point.
    static void SaveAll(AlbumForm& form) {
        // Going through Dispatch runs the command the way the menu does instead of calling
        // SaveAllAs directly.
        form.Dispatch([&form] { form.SaveAllAs(); });
    }
    void Export(const std::string& chosen, int filter) {
        // The answer is the confirmed name and type, nothing shown as selected while open, and no
        // time spent open.
        fake_.AnswerSaveDialog({SaveDialogResult{chosen, filter}, {}, 0});
        SaveAll(*form_);
    }
    std::vector<Bytes> pictures_;
    std::string out_;
};

TEST_F(SaveAllAsTest, JpegExportWritesTheStoredBytes) {
    Export(out_ + "/photo", 1);
    ASSERT_TRUE(fake_.ErrorReports.empty()) << fake_.ErrorReports[0];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::ReadFile(out_ + "/photo" + std::to_string(i + 1) + ".jpg"), pictures_[static_cast<size_t>(i)]);
    EXPECT_EQ(form_->savePictureDialog.FileName(), out_ + "/photo3.jpg") << "the last output name stays";
    EXPECT_EQ(form_->savePictureDialog.FilterIndex(), 1);
    // The next run starts from it.
    fake_.AnswerSaveDialog({std::nullopt, {}, 0});
    // This cancelled run only serves to record what the dialog opens with.
    SaveAll(*form_);
    ASSERT_EQ(fake_.SaveDialogs.size(), 2u);
    EXPECT_EQ(fake_.SaveDialogs[1].FileName, out_ + "/photo3.jpg");
    EXPECT_EQ(fake_.SaveDialogs[1].FilterIndex, 1);
}

TEST_F(SaveAllAsTest, BitmapExportWritesTheDecodedPictures) {
    Export(out_ + "/a.jpg", 2);
    ASSERT_TRUE(fake_.ErrorReports.empty());
    for (size_t i = 0; i < pictures_.size(); ++i) {
        // The number goes after a.jpg and .bmp is appended, since .jpg is not the bitmap
        // extension.
        const Bytes file = test::ReadFile(out_ + "/a.jpg" + std::to_string(i + 1) + ".bmp");
        EXPECT_TRUE(SameAsDecoded(DecodeBitmapFile(file.data(), file.size()), pictures_[i])) << "picture " << i;
    }
    const Bytes third = test::ReadFile(out_ + "/a.jpg3.bmp");
    // 20 rows of 52 bytes, the 50 one-byte pixels padded to a multiple of four, after the 1078
    // bytes before them.
    EXPECT_EQ(third.size(), 1078u + 52 * 20) << "grayscale: 8 bits and a colour table";
}

TEST_F(SaveAllAsTest, MetafileExportTakesItsFormFromTheOutputName) {
    Export(out_ + "/pic", 3);
    ASSERT_TRUE(fake_.ErrorReports.empty());
    const Bytes wmf = test::ReadFile(out_ + "/pic1.wmf");
    ASSERT_GT(wmf.size(), 22u);
    // The first four bytes mark the plain form chosen by the .wmf ending.
    EXPECT_EQ(Bytes(wmf.begin(), wmf.begin() + 4), (Bytes{0xD7, 0xCD, 0xC6, 0x9A}));
    // 64 x 48 pixels on the reference screen (0.3125 mm each) make a frame
    // of 2000 x 1500 (0.01 mm): 76 x 57 in 1/96 inch.
    EXPECT_EQ(wmf[10] | wmf[11] << 8, 76);
    EXPECT_EQ(wmf[12] | wmf[13] << 8, 57);

    // A name not ending in .wmf gets the enhanced form; the number still goes before the last four
    // characters because the name contains .wmf.
    Export(out_ + "/my.wmf.files", 3);
    const Bytes emf = test::ReadFile(out_ + "/my.wmf.f2iles");
    EXPECT_EQ(Bytes(emf.begin(), emf.begin() + 4), (Bytes{1, 0, 0, 0})) << "enhanced bytes";
    // Both forms, read back by the program's own reader, hold the decoded
    // picture pixel for pixel.
    for (size_t i = 0; i < pictures_.size(); ++i)
        for (const std::string& name :
             {out_ + "/pic" + std::to_string(i + 1) + ".wmf", out_ + "/my.wmf.f" + std::to_string(i + 1) + "iles"}) {
            const Bytes file = test::ReadFile(name);
            int width = 0, height = 0;
            EXPECT_TRUE(SameAsDecoded(ReadMetafileBitmap(file.data(), file.size(), width, height), pictures_[i]))
                << name;
        }
}

TEST_F(SaveAllAsTest, NothingHappensForACancelOrAnEmptyAlbumAndNothingOnScreenChanges) {
    // Space and 700 ms of virtual time come first, so the copy below is taken after that input has
    // been handled.
    fake_.KeyPress(key::Space);
    fake_.Advance(700);
    // Copies the fake's whole 677 by 535 screen.
    const std::vector<uint32_t> before(fake_.Screen.Data(), fake_.Screen.Data() + 677 * 535);
    fake_.Invalidations.clear();
    fake_.AnswerSaveDialog({std::nullopt, {}, 0});
    SaveAll(*form_);
    // After a cancel the stored type stays at the default 2 and the name stays empty.
    EXPECT_EQ(form_->savePictureDialog.FilterIndex(), 2) << "a cancel changes nothing";
    EXPECT_EQ(form_->savePictureDialog.FileName(), "");
    Export(out_ + "/photo", 2);
    // RunIdle lets any queued repaint happen before the checks.
    fake_.RunIdle();
    EXPECT_TRUE(fake_.Invalidations.empty()) << "exporting repaints nothing";
    EXPECT_EQ(std::vector<uint32_t>(fake_.Screen.Data(), fake_.Screen.Data() + 677 * 535), before);

    test::FakeAlbum empty;
    empty.OpenAlbum({});
    SaveAll(*empty.form_);
    EXPECT_TRUE(empty.fake_.SaveDialogs.empty()) << "no dialog for an album of no pictures";
}

TEST_F(SaveAllAsTest, DialogOpensWithTheStoredNameCutTo260Characters) {
    // A stored name of 300 characters.
    form_->savePictureDialog.SetFileName(std::string(300, 'n'));
    fake_.AnswerSaveDialog({std::nullopt, {}, 0});
    SaveAll(*form_);
    ASSERT_EQ(fake_.SaveDialogs.size(), 1u);
    // The dialog receives only the first 260.
    EXPECT_EQ(fake_.SaveDialogs[0].FileName, std::string(260, 'n'));
    EXPECT_EQ(fake_.SaveDialogs[0].FilterIndex, 2) << "Bitmaps first";
    ASSERT_EQ(fake_.SaveDialogs[0].Filters.size(), 3u);
    EXPECT_EQ(fake_.SaveDialogs[0].Filters[2].Description, "Metafiles (*.wmf)");
    EXPECT_EQ(fake_.SaveDialogs[0].Filters[2].Pattern, "*.wmf");

    // A confirmed name longer than that is refused like a cancel.
    Export(out_ + "/" + std::string(300, 'x'), 1);
    // The type stays 2 rather than becoming the confirmed 1, so nothing was stored.
    EXPECT_EQ(form_->savePictureDialog.FilterIndex(), 2);
}

TEST_F(SaveAllAsTest, WhileTheDialogIsOpenItsNameAndTypeAreLive) {
    std::string liveName;
    int liveIndex = 0;
    // Runs while the dialog is open, reading the form's dialog object at that moment.
    fake_.DuringSaveDialog = [&] {
        liveName = form_->savePictureDialog.FileName();
        liveIndex = form_->savePictureDialog.FilterIndex();
    };
    fake_.AnswerSaveDialog({std::nullopt, {out_ + "/selected.jpg"}, 0});
    SaveAll(*form_);
    // While open, the name reads as what the dialog has selected, not the stored empty name.
    EXPECT_EQ(liveName, out_ + "/selected.jpg");
    EXPECT_EQ(liveIndex, 2);
    EXPECT_EQ(form_->savePictureDialog.FileName(), "") << "stored values again once closed";
}

TEST_F(SaveAllAsTest, FailureStopsTheExportAtThatPictureAndKeepsTheFilesWritten) {
    const std::string missing = out_ + "/no such folder/photo";
    Export(missing, 2);
    // The missing folder stops the export at its first file, with one report naming it.
    EXPECT_EQ(fake_.ErrorReports, std::vector<std::string>{"Cannot create file " + missing + "1.bmp."});

    // An album whose second picture cannot be decoded: bitmaps and metafiles
    // stop there.
    test::FakeAlbum broken;
    // A picture whose second scan cannot decode sits between two good ones.
    const Bytes damaged = test::WithBrokenSecondScan(test::SplitJpeg(32, 32, test::kRed, test::kBlue, {90, true}));
    broken.OpenAlbum({test::ColouredPicture(0), damaged, test::ColouredPicture(2)});
    for (int filter : {2, 3}) {
        SCOPED_TRACE(filter);
        broken.fake_.ErrorReports.clear();
        const std::string name = out_ + "/b" + std::to_string(filter);
        const std::string extension = filter == 2 ? ".bmp" : ".wmf";
        broken.fake_.AnswerSaveDialog({SaveDialogResult{name, filter}, {}, 0});
        SaveAll(*broken.form_);
        EXPECT_EQ(broken.fake_.ErrorReports,
                  std::vector<std::string>{"JPEG error #" + std::to_string(JERR_BAD_COMPONENT_ID) + "."});
        // The first file is written and kept; the export stops at the broken picture, so the third
        // is never tried.
        EXPECT_TRUE(test::Exists(name + "1" + extension));
        EXPECT_FALSE(test::Exists(name + "2" + extension));
        EXPECT_FALSE(test::Exists(name + "3" + extension));
    }
}

TEST_F(SaveAllAsTest, JpegExportHandsBackPicturesTheViewerCannotDecode) {
    // Nothing is decoded for JPEG files: a picture with a broken scan, and
    // one whose header is not a JPEG header at all, come back byte for byte.
    test::FakeAlbum broken;
    const Bytes damaged = test::WithBrokenSecondScan(test::SplitJpeg(32, 32, test::kRed, test::kBlue, {90, true}));
    const Bytes notJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    const std::vector<Bytes> pictures = {test::ColouredPicture(0), damaged, notJpeg, test::ColouredPicture(3)};
    broken.OpenAlbum(pictures);
    broken.fake_.AnswerSaveDialog({SaveDialogResult{out_ + "/j", 1}, {}, 0});
    SaveAll(*broken.form_);
    EXPECT_TRUE(broken.fake_.ErrorReports.empty());
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(test::ReadFile(out_ + "/j" + std::to_string(i + 1) + ".jpg"), pictures[i]) << i;
}

TEST_F(SaveAllAsTest, AnAutomaticTurnGoesOnBehindTheDialog) {
    form_->ToggleAutoTurn();
    // The dialog stays open 6000 ms of virtual time, long enough for the turn already started to
    // finish behind it.
    fake_.AnswerSaveDialog({std::nullopt, {}, 6000});
    SaveAll(*form_);
    EXPECT_EQ(form_->Book.TurnCount, 1);
    EXPECT_FALSE(form_->turnTimer.Enabled()) << "its animation ran to the end";
}

}  // namespace
}  // namespace pagefold
