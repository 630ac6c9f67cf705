// The full-screen view: which picture it opens at, its monitor, the keys
// and the wheel that go through the album, its fading number, a picture that
// fails, and the book behind it left as it was.
#include <gtest/gtest.h>
#include <jerror.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/wait.h"
#include "tests/support/window_fixture.h"

namespace pagefold {
namespace {

using test::Identify;

// Runs the window against the fake platform; with no workers, each picture is decoded by whoever
// takes it, so a key press shows its picture before the next line runs.
class FullScreenViewTest : public test::FakeAlbumTest {
protected:
    // Pictures decode on the taker's thread: every step is exact.
    void SetUp() override { Decoding.Workers = 0; }

    const FullScreenView& View() const { return form_->FullScreen(); }
    // A view counts as shown only while it has been shown and not hidden again.
    bool ViewShown() const { return fake_.FullScreen.Shown && !fake_.FullScreen.Hidden; }
    // The picture the view shows at a point of its screen, in device pixels.
    int ViewSees(int x, int y) const { return Identify(fake_.FullScreen.Screen.Pixel(x, y)).Picture; }
    // Which picture fills the view: the left and right halves of the
    // screen must agree, each the right half of the split picture.
    int ViewPicture() const {
        // Samples a quarter and three quarters across, a third of the way down; -2 means the
        // halves name different pictures or lie on the wrong sides, as in a mirrored picture.
        const PixelSurface& screen = fake_.FullScreen.Screen;
        const test::Seen left = Identify(screen.Pixel(screen.Width() / 4, screen.Height() / 3));
        const test::Seen right = Identify(screen.Pixel(screen.Width() * 3 / 4, screen.Height() / 3));
        if (left.Picture != right.Picture || !left.LeftHalf || right.LeftHalf) return -2;
        return left.Picture;
    }
    // Press and release at the same point, with no move between; a move while held drags the
    // window instead.
    void MiddleClick(Point at) {
        fake_.Press(MouseButton::Middle, at);
        fake_.Release(MouseButton::Middle, at);
    }
    // The menu answer is queued first, so the fake chooses "&View Pictures" when the right click
    // opens the menu.
    void ViewFromMenuAt(Point at) {
        fake_.AnswerMenu("&View Pictures");
        fake_.Press(MouseButton::Right, at);
        fake_.Release(MouseButton::Right, at);
    }
};

// Points on the four page quarters of the open book, and one on the frame outside the pages.
constexpr Point kUpperLeftPage{100, 140};
constexpr Point kUpperRightPage{500, 140};
constexpr Point kLowerRightPage{500, 400};
constexpr Point kFrame{5, 5};

// The second monitor's 800 x 600 at scale 2 gives a screen of 1600 x 1200 device pixels.
TEST_F(FullScreenViewTest, AMiddleClickOpensThePictureUnderThePointerFullScreenOnTheAlbumsMonitor) {
    // The album (at 173, 116) lies on the second monitor, at 200 %.
    fake_.Monitors = {MonitorArea{Rect{-1280, 0, 0, 1024}, 1}, MonitorArea{Rect{0, 0, 800, 600}, 2}};
    OpenColouredAlbum(8);
    // Opening the book puts pictures on the pages; the closed book shows only its cover.
    TurnAndFinish();
    const int upperLeft = LeftPage(true);
    ASSERT_GE(upperLeft, 0);

    MiddleClick(kUpperLeftPage);
    ASSERT_TRUE(ViewShown());
    EXPECT_EQ(fake_.FullScreen.Monitor.Area, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(fake_.FullScreen.ShownAt, (Point{0, 0}));
    EXPECT_EQ(fake_.FullScreen.Screen.Width(), 1600);
    EXPECT_EQ(fake_.FullScreen.Screen.Height(), 1200);
    EXPECT_EQ(View().Index(), upperLeft);
    // The 4:3 picture fills the 4:3 screen to its corners, not mirrored.
    EXPECT_EQ(ViewPicture(), upperLeft);
    // The opposite corners 0,0 and 1599,1199 both show the picture, so it fills the screen with no
    // border.
    EXPECT_EQ(ViewSees(0, 0), upperLeft);
    EXPECT_EQ(ViewSees(1599, 1199), upperLeft);
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(FullScreenViewTest, PicturesOfOtherProportionsLieOnBlackAtTheirOwn) {
    // A 300 x 400 red portrait, then a 1600 x 400 blue panorama.
    OpenAlbum({test::FlatJpeg(300, 400, test::kRed), test::FlatJpeg(1600, 400, test::kBlue)});
    ViewFromMenuAt(kFrame);
    ASSERT_TRUE(ViewShown());
    const PixelSurface& screen = fake_.FullScreen.Screen;  // 1024 x 768
    struct Case {
        const char* where;
        int x, y;
        bool red, blue, black;
    };
    auto check = [&](const Case& c) {
        const uint32_t pixel = screen.Pixel(c.x, c.y);
        // Screen pixels are packed as 0xRRGGBB; black must match exactly, while red and blue allow
        // some leeway for the JPEG's colours.
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        EXPECT_EQ(r > 200 && g < 60 && b < 60, c.red) << c.where;
        EXPECT_EQ(b > 200 && r < 60 && g < 60, c.blue) << c.where;
        EXPECT_EQ(pixel == PackColour(0, 0, 0), c.black) << c.where;
    };
    // 3:4 at the screen's full height: 576 x 768, columns 224-799.
    for (const Case& c :
         {Case{"left of the portrait", 223, 300, false, false, true},
          Case{"its first column", 224, 300, true, false, false}, Case{"its last column", 799, 300, true, false, false},
          Case{"right of it", 800, 300, false, false, true}})
        check(c);
    // For the portrait, (1024 - 576) / 2 = 224; for the panorama, (768 - 256) / 2 = 256 rows of
    // black above it.
    fake_.ViewKeyPress(key::Right);
    // 4:1 at the screen's full width: 1024 x 256, rows 256-511.
    for (const Case& c :
         {Case{"above the panorama", 500, 255, false, false, true}, Case{"its first row", 500, 256, false, true, false},
          Case{"its last row", 500, 511, false, true, false}, Case{"below it", 500, 512, false, false, true}})
        check(c);
}

// The steps run in order and each expected index follows from the one before: from 1, three wheel
// notches reach 4, and a move past either end holds at 0 or 7.
TEST_F(FullScreenViewTest, KeysAndTheWheelGoThroughEveryPictureAndHoldAtTheEnds) {
    OpenColouredAlbum(8);
    ViewFromMenuAt(kUpperRightPage);  // the closed book: its cover, the first picture
    ASSERT_TRUE(ViewShown());
    ASSERT_EQ(View().Index(), 0);
    struct Step {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    // Each helper returns a closure, so the table can hold actions to run later.
    auto key = [this](uint16_t k) { return [this, k] { fake_.ViewKeyPress(k); }; };
    auto wheel = [this](int n) { return [this, n] { fake_.ViewWheel(n); }; };
    const Step steps[] = {
        {"Right", key(key::Right), 1},
        {"Space", key(key::Space), 2},
        {"Page Down", key(key::PageDown), 3},
        {"Down", key(key::Down), 4},
        {"Left", key(key::Left), 3},
        {"Backspace", key(key::Backspace), 2},
        {"Page Up", key(key::PageUp), 1},
        {"Up", key(key::Up), 0},
        {"Left at the first", key(key::Left), 0},
        {"End", key(key::End), 7},
        {"Right at the last", key(key::Right), 7},
        {"Home", key(key::Home), 0},
        {"the wheel towards the user", wheel(1), 1},
        {"three notches", wheel(3), 4},
        {"the wheel away", wheel(-1), 3},
        {"a key that is no move", key(key::Other), 3},
        {"Return", key(key::Return), 3},
        {"a left click", [this] { fake_.ViewClick(MouseButton::Left); }, 4},
        {"a middle click", [this] { fake_.ViewClick(MouseButton::Middle); }, 4},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_TRUE(ViewShown()) << s.what;
        EXPECT_EQ(View().Index(), s.expected) << s.what;
        // ViewPicture checks that the screen was redrawn, not just that the index moved.
        EXPECT_EQ(ViewPicture(), s.expected) << s.what;
    }
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(FullScreenViewTest, EveryWayOutReturnsToTheBookAsItWas) {
    struct Way {
        const char* name;
        std::function<void(FakePlatform&)> end;
    };
    const Way ways[] = {
        {"Esc", [](FakePlatform& fake) { fake.ViewKeyPress(key::Escape); }},
        {"a right click", [](FakePlatform& fake) { fake.ViewClick(MouseButton::Right); }},
        {"the window's close", [](FakePlatform& fake) { fake.ViewRequestClose(); }},
    };
    OpenColouredAlbum(8);
    TurnAndFinish();
    // The same open book serves every way out; the screen, window position and turn count are
    // taken afresh each time, before the view opens.
    for (const Way& way : ways) {
        const PixelSurface book = fake_.Screen;
        const Point where = fake_.WindowPosition;
        const int turns = form_->Book.TurnCount;
        MiddleClick(kLowerRightPage);
        ASSERT_TRUE(ViewShown()) << way.name;
        fake_.ViewKeyPress(key::Right);
        way.end(fake_);
        EXPECT_FALSE(ViewShown()) << way.name;
        EXPECT_FALSE(View().IsOpen()) << way.name;
        // After closing, not even the picture the view last showed is still held.
        EXPECT_FALSE(View().Holds(View().Index())) << way.name << ": the view's pictures are let go";
        // A second goes by, so any turn or redraw the view had started would have run before the
        // checks.
        fake_.Advance(1000);
        EXPECT_EQ(form_->Book.TurnCount, turns) << way.name;
        EXPECT_EQ(fake_.WindowPosition, where) << way.name;
        EXPECT_TRUE(std::equal(book.Data(), book.Data() + book.Width() * book.Height(), fake_.Screen.Data()))
            << way.name << ": the book's screen changed";
    }
    // The book still turns as before.
    const int before = form_->Book.TurnCount;
    // Space turns the book; a second later exactly one more turn has been counted.
    fake_.KeyPress(key::Space);
    fake_.Advance(1000);
    EXPECT_EQ(form_->Book.TurnCount, before + 1);
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(FullScreenViewTest, WhichPictureTheViewOpensAt) {
    OpenColouredAlbum(8);
    // Closed: the cover hides the pictures, and the view starts at the first.
    MiddleClick(kUpperRightPage);
    EXPECT_EQ(View().Index(), 0);
    fake_.ViewKeyPress(key::Escape);

    TurnAndFinish();
    TurnAndFinish();
    const int upperRight = RightPage(true), lowerRight = RightPage(false), upperLeft = LeftPage(true);
    // The smallest index of the four visible pages is where a click or the menu on the frame opens
    // the view.
    const int first = std::min({upperRight, lowerRight, upperLeft, LeftPage(false)});
    struct Case {
        const char* how;
        bool menu;
        Point at;
        int expected;
    };
    const Case cases[] = {
        {"middle click on the upper right page", false, kUpperRightPage, upperRight},
        {"middle click on the lower right page", false, kLowerRightPage, lowerRight},
        {"middle click on the upper left page", false, kUpperLeftPage, upperLeft},
        {"middle click on the frame", false, kFrame, first},
        {"the menu opened on the upper right page", true, kUpperRightPage, upperRight},
        {"the menu opened on the upper left page", true, kUpperLeftPage, upperLeft},
        {"the menu opened on the frame", true, kFrame, first},
    };
    for (const Case& c : cases) {
        if (c.menu)
            ViewFromMenuAt(c.at);
        else
            MiddleClick(c.at);
        ASSERT_TRUE(ViewShown()) << c.how;
        EXPECT_EQ(View().Index(), c.expected) << c.how;
        EXPECT_EQ(ViewPicture(), c.expected) << c.how;
        // Escape closes the view before the next case opens it again.
        fake_.ViewKeyPress(key::Escape);
    }

    // A middle drag moves the window and opens nothing.
    const int made = fake_.FullScreen.Made;
    const Point where = fake_.WindowPosition;
    fake_.Press(MouseButton::Middle, kUpperRightPage);
    fake_.MovePointer(Point{kUpperRightPage.X + 40, kUpperRightPage.Y + 10}, kMiddleButton);
    fake_.Release(MouseButton::Middle, Point{kUpperRightPage.X + 40, kUpperRightPage.Y + 10});
    EXPECT_EQ(fake_.FullScreen.Made, made);
    EXPECT_NE(fake_.WindowPosition, where);
}

TEST_F(FullScreenViewTest, AnEmptyAlbumOpensNoView) {
    // With no pictures, neither the menu nor a middle click makes a view or an error report.
    OpenAlbum({});
    ViewFromMenuAt(kUpperRightPage);
    MiddleClick(kUpperRightPage);
    EXPECT_EQ(fake_.FullScreen.Made, 0);
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(FullScreenViewTest, TheNumberShowsThenFadesAndComesBackWithTheNextPicture) {
    OpenColouredAlbum(8);
    ViewFromMenuAt(kFrame);
    fake_.ViewKeyPress(key::End);
    // End gives 7 and Left gives 6; the caption counts from one.
    fake_.ViewKeyPress(key::Left);  // "7 / 8"
    const PixelSurface& screen = fake_.FullScreen.Screen;
    // The fake desktop draws each character as a block 8 pixels wide, 14
    // high: "7 / 8" is 5 of them, centred, 24 pixels above the bottom.
    const int top = screen.Height() - 24 - 14, left = (screen.Width() - 5 * 8) / 2;
    auto caption = [&] {
        std::string seen;
        for (int i = 0; i < 5; ++i) {
            // Samples column 3, row 7 of each block: '#' for the light text colour, '.' where
            // picture 6 shows unshaded, '?' for anything else, such as the shaded spaces.
            const uint32_t pixel = screen.Pixel(left + i * 8 + 3, top + 7);
            seen += Identify(pixel).Picture == 6 ? '.' : pixel == PackColour(235, 235, 235) ? '#' : '?';
        }
        return seen;
    };
    EXPECT_EQ(caption(), "#?#?#");  // the characters, and shaded gaps
    EXPECT_EQ(View().CaptionOpacity(), 255);
    // After the hold the caption is unchanged; half a fade later its opacity lies between 0 and
    // 255; after a full fade more it is 0 and the picture shows through unshaded.
    fake_.Advance(FullScreenView::kCaptionHoldMs);
    EXPECT_EQ(caption(), "#?#?#");
    fake_.Advance(FullScreenView::kCaptionFadeMs / 2);
    const int halfway = View().CaptionOpacity();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 255);
    fake_.Advance(FullScreenView::kCaptionFadeMs);
    EXPECT_EQ(View().CaptionOpacity(), 0);
    EXPECT_EQ(caption(), ".....");  // the picture, as it is
    EXPECT_EQ(ViewPicture(), 6);

    fake_.ViewKeyPress(key::Right);
    // Moving to another picture sets the caption back to full opacity.
    EXPECT_EQ(View().CaptionOpacity(), 255);
    EXPECT_EQ(ViewPicture(), 7);
}

TEST_F(FullScreenViewTest, APictureThatFailsShowsItsErrorInTheViewOnceAndTheOthersStillShow) {
    // The middle picture is progressive and breaks in its second scan; libjpeg reports this as
    // JERR_BAD_COMPONENT_ID.
    const test::Bytes broken = test::WithBrokenSecondScan(
        test::SplitJpeg(64, 48, test::LeftColour(1), test::RightColour(1), JpegEncoding{90, true}));
    OpenAlbum({test::ColouredPicture(0), broken, test::ColouredPicture(2)});
    ViewFromMenuAt(kFrame);
    ASSERT_EQ(ViewPicture(), 0);
    EXPECT_EQ(View().ShownError(), "");

    fake_.ViewKeyPress(key::Right);
    const std::string error = "JPEG error #" + std::to_string(JERR_BAD_COMPONENT_ID) + ".";
    EXPECT_EQ(View().ShownError(), error);
    // Its text in the view, in the fake desktop's blocks of light pixels.
    const PixelSurface& screen = fake_.FullScreen.Screen;
    // The message must light more than half of what its characters would cover at 8 by 16 pixels
    // each, which a blank or picture-only screen does not reach.
    const int light = static_cast<int>(
        std::count(screen.Data(), screen.Data() + screen.Width() * screen.Height(), PackColour(235, 235, 235)));
    EXPECT_GT(light, static_cast<int>(error.size()) * 8 * 16 / 2);

    fake_.ViewKeyPress(key::Right);
    EXPECT_EQ(ViewPicture(), 2);
    EXPECT_EQ(View().ShownError(), "");
    // The decode count is taken before returning to the broken picture; it stays the same, so its
    // failure is kept, not found again, and it is shown in the view, not in a report box.
    const int decodes = form_->Decoder().TakerDecodes() + form_->Decoder().WorkerDecodes();
    fake_.ViewKeyPress(key::Left);
    EXPECT_EQ(View().ShownError(), error);
    // No report box, and the failed picture was not decoded again.
    EXPECT_TRUE(fake_.ErrorReports.empty());
    EXPECT_EQ(form_->Decoder().TakerDecodes() + form_->Decoder().WorkerDecodes(), decodes);
}

TEST_F(FullScreenViewTest, TheBookDoesNotTurnOnItsOwnBehindTheView) {
    OpenColouredAlbum(8);
    // Choosing "&Auto" from the menu turns the book on its own.
    fake_.AnswerMenu("&Auto");
    fake_.Press(MouseButton::Right, kFrame);
    fake_.Release(MouseButton::Right, kFrame);
    MiddleClick(kUpperRightPage);
    ASSERT_TRUE(ViewShown());
    const int turns = form_->Book.TurnCount;
    // Twelve seconds with the view open bring no turn, while Auto stays checked.
    fake_.Advance(12000);
    EXPECT_EQ(form_->Book.TurnCount, turns);
    EXPECT_TRUE(form_->autoItem.Checked);
    fake_.ViewKeyPress(key::Escape);
    // Once the view is closed, 6000 ms bring exactly one turn.
    fake_.Advance(5000 + 1000);
    EXPECT_EQ(form_->Book.TurnCount, turns + 1);
}

// Unlike FullScreenViewTest, this fixture leaves the workers on; the test picks two.
class FullScreenDecodeAheadTest : public test::FakeAlbumTest {};

TEST_F(FullScreenDecodeAheadTest, TheNeighboursAreDecodedOnTheWorkersSoTheNextPictureIsThereAtOnce) {
    Decoding.Workers = 2;
    OpenColouredAlbum(8);
    fake_.AnswerMenu("&View Pictures");
    fake_.Press(MouseButton::Right, kFrame);
    fake_.Release(MouseButton::Right, kFrame);
    const FullScreenView& view = form_->FullScreen();
    ASSERT_TRUE(view.IsOpen());
    fake_.ViewKeyPress(key::End);
    fake_.ViewKeyPress(key::Left);
    // Picture 5 is shown; only it and its neighbours 4 and 6 are held, not 3 or 7.
    fake_.ViewKeyPress(key::Left);  // picture 5; 4 and 6 beside it
    EXPECT_TRUE(view.Holds(4) && view.Holds(5) && view.Holds(6));
    EXPECT_FALSE(view.Holds(7) || view.Holds(3));
    // Once the workers have them, the next picture needs no decoding here.
    ASSERT_TRUE(test::WaitUntil([&] {
        // RunIdle lets the fake run its idle work, so the screen shows picture 5 once it has been
        // decoded.
        fake_.RunIdle();
        return Identify(fake_.FullScreen.Screen.Pixel(fake_.FullScreen.Screen.Width() / 4, 100)).Picture == 5;
    }));
    // Wait until the workers have decoded at least the three held pictures and the decoding ahead
    // has settled.
    ASSERT_TRUE(test::WaitUntil([&] { return form_->Ahead().Settled() && form_->Decoder().WorkerDecodes() >= 3; }));
    const int takerDecodes = form_->Decoder().TakerDecodes();
    fake_.ViewKeyPress(key::Right);
    EXPECT_EQ(Identify(fake_.FullScreen.Screen.Pixel(fake_.FullScreen.Screen.Width() / 4, 100)).Picture, 6);
    // The next picture appears at once, and the taker has decoded nothing more.
    EXPECT_EQ(form_->Decoder().TakerDecodes(), takerDecodes);
}

}  // namespace
}  // namespace pagefold
