// What the window shows and when it repaints: the built-in pictures, the
// repaint rules, a picture that cannot be decoded, and composition that skips
// hidden views without changing a pixel.
#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "pictures/bitmap_file.h"
#include "pictures/jpeg_image.h"
#include "tests/support/window_fixture.h"
#include "window/compositor.h"
#include "window/error_report.h"
#include "window/resources/builtin_pictures.h"
#include "window/resources/frame_painting.h"

namespace pagefold {
namespace {

using test::Bytes;
using test::ColouredPicture;
using test::FakeAlbumTest;
using test::RawAlbum;
using test::TrueOffsets;
using test::WriteFile;

int Red(uint32_t p) { return (p >> 16) & 0xFF; }
int Green(uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }

class WindowPaintTest : public FakeAlbumTest {};

TEST_F(WindowPaintTest, ClosedAlbumShowsTheFrameAndTheCover) {
    OpenColouredAlbum(4);
    // The description as built: cover 321 wide, set to 320 by the reset.
    EXPECT_EQ(form_->cover.Width(), 320);
    EXPECT_EQ(form_->background.Picture.Width(), 320);
    EXPECT_EQ(form_->background.Picture.Height(), 240);
    EXPECT_EQ(form_->cover.Picture.Width(), 825);
    EXPECT_EQ(form_->cover.Picture.Height(), 1149);
    EXPECT_EQ(fake_.WindowPosition, (Point{173, 116}));

    for (int y = 0; y < 535; y += 7)
        for (int x = 0; x < 677; x += 7)
            ASSERT_NE(fake_.ScreenPixel(x, y), FakePlatform::kNeverPainted) << x << "," << y;
    // The wooden frame at the edge, the dark board on the left, the leather
    // cover on the right (20-508, 337-656): red well above green and blue.
    const uint32_t frame = fake_.ScreenPixel(8, 260), board = fake_.ScreenPixel(170, 260);
    const uint32_t cover = fake_.ScreenPixel(500, 300), pastCover = fake_.ScreenPixel(665, 300);
    EXPECT_GT(Red(frame), Blue(frame) + 30) << std::hex << frame;
    EXPECT_LT(Red(board) + Green(board) + Blue(board), 300) << std::hex << board;
    EXPECT_GT(Red(cover), Green(cover) + 40) << std::hex << cover;
    EXPECT_GT(Red(cover), Blue(cover) + 30) << std::hex << cover;
    EXPECT_NE(cover, pastCover);
    // The stacking order as described: background lowest, cover on top.
    std::vector<std::string> order;
    for (const PageView* view : form_->Stack().BottomToTop()) order.push_back(view->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Image8", "Image1", "Image2", "Image3", "Image4", "Image5", "Image6",
                                               "Image7"}));
}

TEST_F(WindowPaintTest, RepaintsOnlyWhatChanged) {
    OpenColouredAlbum(4);
    auto marked = [&](const std::function<void()>& change) {
        fake_.Invalidations.clear();
        change();
        return fake_.Invalidations;
    };
    const Rect upperRight{337, 23, 657, 263};
    const Rect cover{337, 20, 657, 509};
    AlbumForm& f = *form_;

    EXPECT_TRUE(marked([&] { f.upperSheetA.SetWidth(320); }).empty()) << "a value equal to the current one";
    EXPECT_TRUE(marked([&] { f.cover.BringToFront(); }).empty()) << "raising the top view";
    EXPECT_EQ(marked([&] { f.upperSheetA.BringToFront(); }), std::vector<Rect>{upperRight});
    const std::vector<Rect> oldAndNew = {upperRight, Rect{327, 23, 337, 263}};
    EXPECT_EQ(marked([&] { f.upperSheetA.SetWidth(-10); }), oldAndNew);
    const std::vector<Rect> mirroredStrip = {Rect{327, 23, 337, 263}};
    EXPECT_EQ(marked([&] {
                  f.upperSheetA.SetWidth(0);
                  f.upperSheetA.SetWidth(0);
              }),
              mirroredStrip)
        << "the old area; width 0 covers nothing; the second set changes nothing";
    EXPECT_EQ(marked([&] { f.cover.SetVisible(false); }), std::vector<Rect>{cover});
    EXPECT_TRUE(marked([&] { f.cover.SetWidth(100); }).empty()) << "a hidden view repaints nothing";
    const std::vector<Rect> narrowCover = {Rect{337, 20, 437, 509}};
    EXPECT_EQ(marked([&] { f.cover.SetVisible(true); }), narrowCover);
    EXPECT_EQ(marked([&] { f.upperLeftPage.Picture.Assign(f.upperSheetA.Picture); }), std::vector<Rect>{upperRight});
    EXPECT_TRUE(marked([&] {
                    f.cover.SetVisible(false);
                    f.cover.Picture.Assign(f.upperSheetA.Picture);
                }).size() == 1)
        << "assigning a hidden view's picture repaints nothing";
}

TEST_F(WindowPaintTest, ChangesOfOneHandlerReachTheScreenTogether) {
    OpenColouredAlbum(4);
    const int paints = fake_.Paints;
    fake_.KeyPress(key::Space);  // loads four pictures, resets, raises, enables a timer
    EXPECT_EQ(fake_.Paints, paints + 1);
}

TEST_F(WindowPaintTest, PictureThatCannotBeDecodedIsReportedOnceAndTheTurnGoesOn) {
    // Picture 1's header reads, its scans do not.
    const Bytes broken = test::WithBrokenSecondScan(
        test::SplitJpeg(64, 48, test::LeftColour(1), test::RightColour(1), JpegEncoding{90, true}));
    OpenAlbum({test::ColouredPicture(0), broken, test::ColouredPicture(2), test::ColouredPicture(3)});

    const PixelSurface before = fake_.Screen;
    fake_.KeyPress(key::Space);
    ASSERT_EQ(fake_.ErrorReports.size(), 1u);
    EXPECT_EQ(fake_.ErrorReports[0], "JPEG error #" + std::to_string(JERR_BAD_COMPONENT_ID) + ".");
    // The repaint that met the broken picture was abandoned, and nothing of
    // it reached the screen.
    EXPECT_EQ(fake_.AbandonedPaints, 1);
    EXPECT_TRUE(std::equal(before.Data(), before.Data() + 677 * 535, fake_.Screen.Data()));

    fake_.Advance(700);
    EXPECT_EQ(fake_.ErrorReports.size(), 1u) << "later repaints draw what there is, silently";
    EXPECT_EQ(form_->Book.TurnCount, 1);
    EXPECT_EQ(RightPage(true), 0);
    EXPECT_EQ(LeftPage(true), -1) << "the broken picture shows nothing";
    EXPECT_EQ(LeftPage(false), 3);
}

TEST_F(WindowPaintTest, SkippingHiddenViewsAndReusingRenditionsLeavesEveryPixelAsItWas) {
    // Pictures larger than their pages, so that scaling really picks; split
    // left and right or top and bottom, so that a wrong column or row shows.
    std::vector<Bytes> pictures;
    for (int i = 0; i < 7; ++i)
        pictures.push_back(
            i % 2 == 0 ? test::SplitJpeg(700 + 37 * i, 500 - 23 * i, test::LeftColour(i), test::RightColour(i))
                       : test::TopBottomJpeg(700 + 37 * i, 500 - 23 * i, test::LeftColour(i), test::RightColour(i)));
    OpenAlbum(pictures);
    std::mt19937 random(12345);
    PixelSurface skipped(677, 535), drawn(677, 535);
    auto same = [](const PixelSurface& a, const PixelSurface& b) {
        return std::equal(a.Data(), a.Data() + 677 * 535, b.Data());
    };
    for (int step = 0; step < 150; ++step) {
        switch (random() % 6) {
            case 0: fake_.KeyPress(key::Space); break;
            case 1: form_->CloseBook(); break;
            default: fake_.Advance(static_cast<int64_t>(random() % 300)); break;
        }
        fake_.RunIdle();
        ComposeFrame(skipped, form_->Color, form_->Stack().BottomToTop(), HiddenViews::Skip);
        ComposeFrame(drawn, form_->Color, form_->Stack().BottomToTop(), HiddenViews::Draw);
        ASSERT_TRUE(same(skipped, drawn)) << "step " << step;
        // What the window itself put on screen is the same frame.
        ASSERT_TRUE(same(fake_.Screen, drawn)) << "step " << step;
    }
    // Without a background picture the window colour shows, skipped or not.
    form_->background.Picture.Assign(static_cast<const Graphic*>(nullptr));
    form_->cover.SetVisible(false);
    ComposeFrame(skipped, form_->Color, form_->Stack().BottomToTop(), HiddenViews::Skip);
    ComposeFrame(drawn, form_->Color, form_->Stack().BottomToTop(), HiddenViews::Draw);
    EXPECT_TRUE(std::equal(skipped.Data(), skipped.Data() + 677 * 535, drawn.Data()));
    EXPECT_EQ(skipped.Pixel(5, 5), form_->Color);
}

TEST(CompositorTest, PreparingRenditionsDecodesNothingAndChangesNoFrame) {
    struct NoHost : ViewHost {
        void InvalidateArea(const Rect&) override {}
        bool RaiseToTop(PageView&) override { return false; }
    } host;
    PageView decoded("decoded", host), waiting("waiting", host);
    decoded.SetBounds(0, 0, 40, 30);
    waiting.SetBounds(20, 10, -40, 30);
    JpegImage picture;
    picture.LoadFromBytes(test::SplitJpeg(200, 150, test::kRed, test::kBlue));
    picture.Decoded();
    decoded.Picture.Assign(&picture);
    JpegImage undecoded;
    undecoded.LoadFromBytes(test::SplitJpeg(100, 300, test::kGreen, test::kWhite));
    waiting.Picture.Assign(&undecoded);
    const std::vector<PageView*> views = {&decoded, &waiting};

    Compositor prepared;
    prepared.Prepare(views);
    EXPECT_FALSE(dynamic_cast<JpegImage*>(waiting.Picture.Held())->HasBitmap()) << "nothing decoded";
    PixelSurface a(60, 40), b(60, 40);
    prepared.Compose(a, 0xFF000000u, views, Rect{0, 0, 60, 40});
    Compositor fresh;
    fresh.Compose(b, 0xFF000000u, views, Rect{0, 0, 60, 40});
    EXPECT_TRUE(std::equal(a.Data(), a.Data() + 60 * 40, b.Data()));
}

TEST(ErrorReportTextTest, AppendsAFullStopAfterCharactersAboveIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"Cannot open file /tmp/x/tmp.pic", "Cannot open file /tmp/x/tmp.pic."},
        {"Stream read error", "Stream read error."},
        {"Done.", "Done."},
        {"Really!", "Really!"},
        {"Why?", "Why?."},
        {"", ""},
        {"comma,", "comma,"},
        {"space ", "space "},
        {"(paren)", "(paren)"},
        {"slash/", "slash/."},
        {"JPEG error #52", "JPEG error #52."},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorReportText(message), shown) << message;
}

// On a desktop at 200 % the window keeps its size and is drawn at device
// pixels: a photograph's finest detail reaches the screen, where at 100 %
// its page holds only its average.
// The window paints its frame background rather than carry the bitmap: the
// painting is the committed bitmap, byte for byte, so the window at 100 %
// shows what it always showed.
TEST(BuiltinPictureTest, TheFrameBackgroundIsPaintedAsTheCommittedBitmap) {
    const test::Bytes committed = test::ReadFile(PAGEFOLD_SOURCE_DIR "/window/resources/frame_background.bmp");
    const Bitmap painted = LoadFrameBackground();
    ASSERT_EQ(painted.Width(), 320);
    ASSERT_EQ(painted.Height(), 240);
    EXPECT_TRUE(EncodeBitmapFile(painted) == committed);
    const Bitmap read = DecodeBitmapFile(committed.data(), committed.size());
    for (int y = 0; y < 240; ++y) ASSERT_EQ(std::memcmp(read.Row(y), painted.Row(y), 320 * 3), 0) << "row " << y;
}

// The first frame is composed while the window is being shown; a change
// that comes before the first paint (here the window lands on a 200 % screen)
// is in what that paint shows, not the frame composed before it.
TEST_F(WindowPaintTest, AChangeBeforeTheFirstPaintIsInTheFirstFrame) {
    const std::vector<Bytes> pictures = {ColouredPicture(0), ColouredPicture(1)};
    const Bytes viewer = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
    WriteFile(AlbumPath(), RawAlbum(viewer, pictures, TrueOffsets(viewer, pictures), 2));
    form_ = std::make_unique<AlbumForm>(fake_, Decoding);
    form_->ExecutablePath = AlbumPath();
    form_->Create();
    form_->SetLeft(173);
    form_->SetTop(116);
    form_->Show();
    ASSERT_EQ(fake_.ScreenPixel(3, 3), FakePlatform::kNeverPainted);
    fake_.ChangeScale(2);

    const Bitmap painted = PaintFrameBackground(1354, 1070);
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{15, 500}, std::pair{1350, 1066}, std::pair{640, 30}}) {
        const uint8_t* p = painted.Row(y) + x * 3;
        EXPECT_EQ(fake_.ScreenPixel(x, y), PackColour(p[2], p[1], p[0])) << x << ", " << y;
    }
    const uint32_t cover = fake_.ScreenPixel(1000, 600);
    EXPECT_GT(Red(cover), Green(cover) + 40) << std::hex << cover;
    AwaitOpening();
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(WindowPaintTest, AtScaleTwoPagesShowThePicturesDetailAtDevicePixels) {
    Bytes checks(640 * 480 * 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c) checks[(static_cast<size_t>(y) * 640 + x) * 3 + c] = ((x + y) % 2) ? 230 : 25;
    const Bytes picture = test::EncodeRgb(checks, 640, 480, JpegEncoding{100, false});
    // The largest step between neighbours along a row of the upper right page.
    auto finestStep = [&](int scale) {
        int most = 0;
        for (int x = 400 * scale; x < 440 * scale; ++x)
            most = std::max(most, std::abs(Green(fake_.ScreenPixel(x, 140 * scale)) -
                                           Green(fake_.ScreenPixel(x + 1, 140 * scale))));
        return most;
    };

    fake_.Scale = 2;
    OpenAlbum({picture, picture, picture, picture});
    EXPECT_EQ(form_->ClientWidth, 677);
    EXPECT_EQ(form_->Frame().Width(), 1354);
    EXPECT_EQ(form_->Frame().Height(), 1070);
    // The frame background painted at device pixels, not a small one enlarged.
    const Bitmap painted = PaintFrameBackground(1354, 1070);
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{15, 500}, std::pair{1350, 1066}, std::pair{640, 30}}) {
        const uint8_t* p = painted.Row(y) + x * 3;
        EXPECT_EQ(fake_.ScreenPixel(x, y), PackColour(p[2], p[1], p[0])) << x << ", " << y;
    }
    TurnAndFinish();
    EXPECT_GT(finestStep(2), 150) << "one device pixel light, the next dark";

    // Moved to a screen at 100 %: the same window, its pages their average.
    fake_.ChangeScale(1);
    EXPECT_EQ(form_->Frame().Width(), 677);
    TurnAndFinish();
    TurnAndFinish();
    EXPECT_LT(finestStep(1), 40) << "the checks averaged to grey";
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

}  // namespace
}  // namespace pagefold
