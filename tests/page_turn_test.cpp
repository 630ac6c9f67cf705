// Turning pages, read off the screen: which pictures each spread shows, how
// one turn animates tick by tick, and turns that overlap or fail.
#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>
#include <cstdio>

#include "tests/support/window_fixture.h"
#include "window/page_layout.h"

namespace pagefold {
namespace {

using test::Bytes;
using test::FakeAlbumTest;

struct Spread {
    int rightUpper, rightLower, leftUpper, leftLower;
    int32_t turnCount;
    bool operator==(const Spread&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Spread& s) {
    return out << "right " << s.rightUpper << "/" << s.rightLower << ", left " << s.leftUpper << "/" << s.leftLower
               << ", TurnCount " << s.turnCount;
}

Spread Shown(const test::FakeAlbum& window) {
    return Spread{window.RightPage(true), window.RightPage(false), window.LeftPage(true), window.LeftPage(false),
                  window.form_->Book.TurnCount};
}

class PageTurnTest : public FakeAlbumTest {
protected:
    Spread Shown() const { return pagefold::Shown(*this); }
};

TEST(PageTurnSequenceTest, SpreadsFollowTheAlbumOrderForAlbumsOfZeroToSevenPictures) {
    // -1: no picture shows there (the background does).
    constexpr Spread kFirst4{0, 2, 1, 3, 1};
    const std::vector<std::vector<Spread>> expected = {
        /*N=0*/ {{-1, -1, -1, -1, 1}, {-1, -1, -1, -1, 1}, {-1, -1, -1, -1, 1}},
        /*N=1*/ {{0, -1, -1, -1, 1}, {0, -1, -1, -1, 1}, {0, -1, -1, -1, 1}},
        /*N=2*/ {{0, -1, 1, -1, 1}, {0, -1, 1, -1, 1}, {0, -1, 1, -1, 1}},
        /*N=3*/ {{0, 2, 1, -1, 1}, {0, 2, 1, -1, 1}, {0, 2, 1, -1, 1}},
        /*N=4*/ {kFirst4, kFirst4, kFirst4},
        /*N=5*/ {kFirst4, {4, 4, 0, 2, 2}, kFirst4, {4, 4, 0, 2, 2}},
        /*N=6*/ {kFirst4, {4, 5, 0, 2, 2}, kFirst4, {4, 5, 0, 2, 2}},
        /*N=7*/ {kFirst4, {4, 5, 0, 2, 2}, {6, 6, 4, 5, 3}, kFirst4, {4, 5, 0, 2, 2}},
    };
    for (int count = 0; count < static_cast<int>(expected.size()); ++count) {
        SCOPED_TRACE("album of " + std::to_string(count) + " pictures");
        test::FakeAlbum window;
        window.OpenColouredAlbum(count);
        ASSERT_EQ(window.form_->Album.ImageCount, count);
        // Closed: the cover on the right, nothing on the left.
        EXPECT_EQ((Spread{-1, -1, -1, -1, 0}), Shown(window));
        for (size_t turn = 0; turn < expected[static_cast<size_t>(count)].size(); ++turn) {
            window.TurnAndFinish();
            EXPECT_EQ(expected[static_cast<size_t>(count)][turn], Shown(window)) << "after turn " << turn + 1;
        }
    }
}

TEST_F(PageTurnTest, OneTurnTakesSixtyFiveTicksAndFoldsOverTheSpine) {
    OpenColouredAlbum(4);
    fake_.Click(Point{500, 300});
    ASSERT_EQ(form_->Book.TurnCount, 1);
    ASSERT_EQ(form_->Book.UpperTurning, &form_->upperSheetB);
    ASSERT_EQ(form_->Book.LowerTurning, &form_->lowerSheetB);

    for (int tick = 1; tick <= 64; ++tick) {
        fake_.Advance(10);
        const int width = 320 - 10 * tick;
        ASSERT_EQ(form_->upperSheetB.Width(), width) << "tick " << tick;
        ASSERT_EQ(form_->lowerSheetB.Width(), width) << "tick " << tick;
        // The cover folds with the pages and is hidden once below zero.
        EXPECT_EQ(form_->cover.Visible(), tick < 33) << "tick " << tick;
        EXPECT_EQ(form_->cover.Width(), width);
        if (tick == 48) {
            // -160: mirrored in 177-336, the picture's left edge at the spine.
            EXPECT_TRUE(test::Identify(fake_.ScreenPixel(334, 390)).LeftHalf);
            EXPECT_EQ(test::Identify(fake_.ScreenPixel(334, 390)).Picture, 3);
            EXPECT_FALSE(test::Identify(fake_.ScreenPixel(180, 390)).LeftHalf);
            EXPECT_EQ(test::Identify(fake_.ScreenPixel(180, 390)).Picture, 3);
            EXPECT_EQ(test::Identify(fake_.ScreenPixel(174, 390)).Picture, -1) << "left of the page: background";
        }
    }
    EXPECT_TRUE(form_->turnTimer.Enabled());
    EXPECT_EQ(form_->upperLeftPage.Picture.Held(), nullptr);

    fake_.Advance(10);  // the 65th tick: the pages have arrived
    EXPECT_FALSE(form_->turnTimer.Enabled());
    EXPECT_EQ(form_->upperLeftPage.Width(), -320);
    EXPECT_EQ(form_->lowerLeftPage.Width(), -320);
    EXPECT_NE(form_->upperLeftPage.Picture.Held(), nullptr);
    // Left pages fill columns 17-336, mirrored.
    for (int x : {17, 100, 300, 336}) {
        const test::Seen seen = test::Identify(fake_.ScreenPixel(x, 143));
        EXPECT_EQ(seen.Picture, 1) << x;
        EXPECT_EQ(seen.LeftHalf, x > 176) << x;
    }
    EXPECT_EQ(test::Identify(fake_.ScreenPixel(16, 143)).Picture, -1);
    EXPECT_EQ(LeftPage(false), 3);
    EXPECT_EQ(RightPage(true), 0);
    EXPECT_EQ(RightPage(false), 2);

    // Nothing more happens: the timer is stopped.
    fake_.Advance(1000);
    EXPECT_EQ(form_->upperSheetB.Width(), -320);
    EXPECT_EQ(fake_.ActiveTimers(), 0);
}

TEST_F(PageTurnTest, NarrowedPageShowsItsWholePictureSqueezedAtTheSpine) {
    OpenColouredAlbum(6);
    TurnAndFinish();
    fake_.KeyPress(key::Space);  // turn 2: upperSheetA (picture 0) turns over upperSheetB (picture 4)
    fake_.Advance(160);
    ASSERT_EQ(form_->upperSheetA.Width(), 160);
    // Picture 0 in columns 337-496, its left half first; picture 4 beyond.
    EXPECT_EQ(test::Identify(fake_.ScreenPixel(338, 143)).Picture, 0);
    EXPECT_TRUE(test::Identify(fake_.ScreenPixel(338, 143)).LeftHalf);
    EXPECT_EQ(test::Identify(fake_.ScreenPixel(495, 143)).Picture, 0);
    EXPECT_FALSE(test::Identify(fake_.ScreenPixel(495, 143)).LeftHalf);
    EXPECT_EQ(test::Identify(fake_.ScreenPixel(498, 143)).Picture, 4);
    // On the left, turn 1's pages still rest.
    EXPECT_EQ(LeftPage(true), 1);
}

TEST_F(PageTurnTest, TurnDuringAnAnimationRetargetsItAndKeepsTheTickRhythm) {
    OpenColouredAlbum(7);
    TurnAndFinish();
    ASSERT_EQ(form_->Book.TurnCount, 1);

    fake_.KeyPress(key::Space);  // turn 2: upperSheetA and lowerSheetA turn
    fake_.Advance(305);          // 30 ticks, 5 ms into the next period
    ASSERT_EQ(form_->upperSheetA.Width(), 20);
    fake_.KeyPress(key::Space);  // turn 3 before turn 2 arrived
    EXPECT_EQ(form_->Book.TurnCount, 3);
    EXPECT_EQ(form_->Book.UpperTurning, &form_->upperSheetB);
    EXPECT_EQ(form_->Book.LowerTurning, &form_->lowerSheetB);
    // The views that were turning became the incoming ones, back at 320.
    EXPECT_EQ(form_->upperSheetA.Width(), 320);
    EXPECT_EQ(form_->lowerSheetA.Width(), 320);

    fake_.Advance(5);  // the running 10 ms period was not restarted
    EXPECT_EQ(form_->upperSheetB.Width(), 310);

    fake_.Advance(700);
    // The left pages show turn 3's pages; turn 2 never arrived.
    EXPECT_EQ((Spread{6, 6, 4, 5, 3}), Shown());
}

TEST_F(PageTurnTest, CloseBookShutsTheBookWithoutAnimating) {
    OpenColouredAlbum(6);
    TurnAndFinish();
    TurnAndFinish();
    form_->CloseBook();
    fake_.RunIdle();
    EXPECT_EQ(form_->Book.TurnCount, 0);
    EXPECT_TRUE(form_->cover.Visible());
    EXPECT_EQ(form_->cover.Width(), 320);
    EXPECT_EQ(form_->Stack().Top(), &form_->cover);
    EXPECT_FALSE(form_->turnTimer.Enabled());
    for (PageView* view : {&form_->upperSheetA, &form_->upperSheetB, &form_->upperLeftPage, &form_->lowerSheetA,
                           &form_->lowerSheetB, &form_->lowerLeftPage})
        EXPECT_EQ(view->Width(), 320) << view->Name();
    // Closed: the cover on the right; no picture shows on the left.
    EXPECT_EQ((Spread{-1, -1, -1, -1, 0}), Shown());
}

TEST_F(PageTurnTest, CloseDuringTheFirstTurnLeavesTheCoverWhileTheTimerIdles) {
    OpenColouredAlbum(4);
    fake_.KeyPress(key::Space);
    fake_.Advance(200);
    form_->CloseBookFromMenu();
    fake_.Advance(1000);
    EXPECT_TRUE(form_->turnTimer.Enabled()) << "ticks go on, returning at once";
    EXPECT_TRUE(form_->cover.Visible());
    EXPECT_EQ(form_->cover.Width(), 320);
    EXPECT_EQ(form_->upperSheetB.Width(), 320);
    // The next turn runs normally from the running timer.
    TurnAndFinish();
    EXPECT_EQ((Spread{0, 2, 1, 3, 1}), Shown());
}

TEST_F(PageTurnTest, PictureThatCannotBeLoadedLeavesTheTurnUnfinished) {
    const Bytes text = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    OpenAlbum({test::ColouredPicture(0), test::ColouredPicture(1), text, test::ColouredPicture(3)});
    fake_.KeyPress(key::Space);
    ASSERT_EQ(fake_.ErrorReports.size(), 1u);
    EXPECT_EQ(fake_.ErrorReports[0], "JPEG error #" + std::to_string(JERR_NO_SOI) + ".");
    EXPECT_EQ(form_->Book.TurnCount, 0);
    EXPECT_FALSE(form_->turnTimer.Enabled());
    // The pictures loaded before the failure stay in their views.
    EXPECT_NE(form_->upperSheetB.Picture.Held(), nullptr);
    EXPECT_EQ(form_->lowerSheetA.Picture.Held(), nullptr);
}

// Photographs lie on their pages at their own proportions, the rest of the
// page paper; a page that turns folds as a whole, paper and picture.
TEST_F(PageTurnTest, PicturesLieOnTheirPagesAtTheirOwnProportions) {
    enum Seen { Paper, Red, Green, Blue, Yellow, Other };
    auto seen = [&](int x, int y) {
        const uint32_t pixel = fake_.ScreenPixel(x, y);
        if (pixel == kPaperColour) return Paper;
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        if (r > 200 && g > 200 && b < 60) return Yellow;
        if (r > 200 && g < 60 && b < 60) return Red;
        if (g > 200 && r < 60 && b < 60) return Green;
        if (b > 200 && r < 60 && g < 60) return Blue;
        return Other;
    };
    OpenAlbum({test::FlatJpeg(300, 400, test::kRed),     // 3:4, larger than its page
               test::FlatJpeg(1600, 900, test::kBlue),   // 16:9
               test::FlatJpeg(640, 480, test::kGreen),   // 4:3: fills its page
               test::FlatJpeg(2000, 12, test::kYellow),  // a panorama: two rows of its page
               test::FlatJpeg(30, 40, test::kGreen),     // 3:4, smaller than its page
               test::FlatJpeg(64, 48, test::kBlue)});
    TurnAndFinish();

    struct Case {
        const char* where;
        int x, y;
        Seen expected;
    };
    const Case spread[] = {
        // Upper right, 337-656 x 23-262: the portrait in columns 70-249 of its page.
        {"left of the portrait", 337 + 69, 140, Paper},
        {"the portrait's first column", 337 + 70, 140, Red},
        {"the portrait's last column", 337 + 249, 140, Red},
        {"right of the portrait", 337 + 250, 140, Paper},
        {"the portrait's top and bottom rows", 500, 23, Red},
        {"", 500, 262, Red},
        // Upper left, 17-336 (mirrored): the 16:9 picture in rows 30-209.
        {"above the wide picture", 100, 23 + 29, Paper},
        {"the wide picture", 100, 23 + 30, Blue},
        {"", 300, 23 + 209, Blue},
        {"below the wide picture", 100, 23 + 210, Paper},
        // Lower right, 337-656 x 270-509: 4:3 fills the page to its corners.
        {"a 4:3 picture's corner", 337, 270, Green},
        {"its other corner", 656, 509, Green},
        // Lower left: the panorama in rows 119-120, paper above and below.
        {"above the panorama", 100, 270 + 118, Paper},
        {"the panorama", 100, 270 + 119, Yellow},
        {"", 100, 270 + 120, Yellow},
        {"below the panorama", 100, 270 + 121, Paper},
    };
    for (const Case& c : spread) EXPECT_EQ(seen(c.x, c.y), c.expected) << c.where << " (" << c.x << ", " << c.y << ")";

    // Turn 2: the portrait's page turns; halfway it is half as wide, paper,
    // picture and paper squeezed alike towards the spine.
    fake_.KeyPress(key::Space);
    fake_.Advance(160);
    ASSERT_EQ(form_->upperSheetA.Width(), 160);
    EXPECT_EQ(seen(337 + 30, 140), Paper);
    EXPECT_EQ(seen(337 + 40, 140), Red);
    EXPECT_EQ(seen(337 + 120, 140), Red);
    EXPECT_EQ(seen(337 + 130, 140), Paper);
    // Beneath it, the small 3:4 picture (picture 4) on its page, brought up
    // to the page's height.
    EXPECT_EQ(seen(337 + 200, 140), Green);
    EXPECT_EQ(seen(337 + 260, 140), Paper);
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

}  // namespace
}  // namespace pagefold
