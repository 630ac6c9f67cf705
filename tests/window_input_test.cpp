// Input as a user gives it: clicks, double clicks, keys, drags with either
// button, capture, the popup menu and its commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/window_fixture.h"
#include "window/album_form_description.h"

namespace pagefold {
namespace {

using test::FakeAlbumTest;

constexpr Point kOnCover{500, 200};
constexpr Point kOnBackground{100, 200};

class WindowInputTest : public FakeAlbumTest {
protected:
    void SetUp() override {
        OpenColouredAlbum(7);
        // Count the turns input asks for (TurnCount wraps with the album).
        auto count = [this](NotifyEvent& handler) {
            if (!handler) return;
            handler = [this, original = handler](Component& sender) {
                ++turns_;
                original(sender);
            };
        };
        count(form_->OnClick);
        for (PageView* view : form_->Stack().BottomToTop()) count(view->OnClick);
        form_->OnKeyDown = [this](Component&, uint16_t&, ShiftState) {
            ++turns_;
            form_->TurnPage();
        };
    }
    int Turns() const { return turns_; }
    int turns_ = 0;
};

TEST_F(WindowInputTest, ClicksTurnAndADoubleClickTurnsOnce) {
    fake_.Click(kOnBackground);
    EXPECT_EQ(Turns(), 1);
    fake_.Advance(100);
    fake_.Click(kOnBackground);  // the second press of a double click: no click
    EXPECT_EQ(Turns(), 1);
    fake_.Advance(100);
    fake_.Click(kOnBackground);  // a third press starts a new click
    EXPECT_EQ(Turns(), 2);

    // Too late, or too far, for a double click: two turns.
    fake_.Advance(1000);
    fake_.Click(kOnBackground);
    fake_.Advance(fake_.DoubleClickMs + 1);
    fake_.Click(kOnBackground);
    EXPECT_EQ(Turns(), 4);
    fake_.Advance(1000);
    fake_.Click(kOnBackground);
    fake_.Advance(10);
    fake_.Click(Point{kOnBackground.X + fake_.DoubleClickPixels + 1, kOnBackground.Y});
    EXPECT_EQ(Turns(), 6);
}

TEST_F(WindowInputTest, EveryKeyTurnsButTabAndShiftTab) {
    struct Case {
        const char* name;
        uint16_t key;
        ShiftState shift;
        bool turns;
    };
    const Case cases[] = {
        {"Tab", key::Tab, 0, false},
        {"Shift+Tab", key::Tab, kShiftKey, false},
        {"Ctrl+Tab", key::Tab, kCtrlKey, true},
        {"Alt+Tab", key::Tab, kAltKey, true},
        {"Space", key::Space, 0, true},
        {"Return", key::Return, 0, true},
        {"Escape", key::Escape, 0, true},
        {"Left arrow", key::Left, 0, true},
        {"F10", key::F10, 0, true},
        {"Shift alone", key::Shift, kShiftKey, true},
        {"Alt alone", key::Alt, kAltKey, true},
        {"Ctrl+A", key::Other, kCtrlKey, true},
        {"menu key", key::Menu, 0, true},
    };
    for (const Case& c : cases) {
        const int before = Turns();
        fake_.KeyPress(c.key, c.shift);
        const bool turned = Turns() != before;
        EXPECT_EQ(turned, c.turns) << c.name;
    }
}

TEST_F(WindowInputTest, Image6TakesClicksOnTheLowerRightBeforeTheFirstTurnArrivesButTurnsNothing) {
    fake_.Click(kOnCover);
    fake_.Advance(400);  // the cover has folded away; lowerLeftPage, empty, lies on top of the lower pages
    ASSERT_FALSE(form_->cover.Visible());
    const Point lowerRight{600, 400};
    ASSERT_EQ(form_->Stack().HitTest(lowerRight), &form_->lowerLeftPage);
    fake_.Click(lowerRight);
    EXPECT_EQ(Turns(), 1);

    // The press still starts a drag, and the left drag turns nothing.
    const Point start = fake_.WindowPosition;
    fake_.Press(MouseButton::Left, lowerRight);
    EXPECT_TRUE(form_->Dragging);
    fake_.MovePointer(Point{lowerRight.X + 5, lowerRight.Y + 3});
    EXPECT_EQ(fake_.WindowPosition, (Point{start.X + 5, start.Y + 3}));
    fake_.Release(MouseButton::Left, lowerRight);
    EXPECT_FALSE(form_->Dragging);
    EXPECT_EQ(Turns(), 1);
}

TEST_F(WindowInputTest, LeftDragMovesTheWindowHorizontallyThenVerticallyAndTurnsOnRelease) {
    fake_.Press(MouseButton::Left, Point{10, 10});
    ASSERT_EQ(form_->MouseCaptor(), &form_->background);
    fake_.WindowMoves.clear();
    fake_.MovePointer(Point{30, 25});
    EXPECT_EQ(fake_.WindowMoves, (std::vector<Point>{{193, 116}, {193, 131}}));
    // The window followed the pointer: it is over the pressed point again.
    fake_.Release(MouseButton::Left, Point{10, 10});
    EXPECT_EQ(Turns(), 1);
    EXPECT_EQ(form_->MouseCaptor(), nullptr);
}

TEST_F(WindowInputTest, CapturedViewGetsEveryMoveInItsOwnCoordinatesEvenOutsideTheWindow) {
    fake_.Press(MouseButton::Left, kOnCover);  // on cover, local (163, 180)
    fake_.MovePointer(Point{-50, 600});        // outside the window
    // Moves go to cover: the window moved by (-50 - 500, 600 - 200).
    EXPECT_EQ(fake_.WindowPosition, (Point{173 - 550, 116 + 400}));
    fake_.Release(MouseButton::Left, Point{-50, 600});
    EXPECT_EQ(Turns(), 0) << "released outside the pressed view: no click";
}

TEST_F(WindowInputTest, PressOnAPageThatShrinksPastZeroClicksNothing) {
    TurnAndFinish();
    fake_.KeyPress(key::Space);  // turn 2: upperSheetA turns, raised on top
    ASSERT_EQ(Turns(), 2);
    const Point onPage{600, 100};
    fake_.Advance(20);
    fake_.Press(MouseButton::Left, onPage);
    ASSERT_EQ(form_->MouseCaptor(), &form_->upperSheetA);
    fake_.Advance(400);  // upperSheetA is now -100 wide
    ASSERT_LT(form_->upperSheetA.Width(), 0);
    fake_.Release(MouseButton::Left, onPage);
    EXPECT_EQ(Turns(), 2);
    EXPECT_FALSE(form_->Dragging) << "the release still reached OnMouseUp";
}

TEST_F(WindowInputTest, LostCaptureEndsThePressWithoutAClick) {
    fake_.Press(MouseButton::Left, kOnCover);
    ASSERT_TRUE(form_->Dragging);
    fake_.TakeCapture();
    EXPECT_FALSE(form_->Dragging) << "the captor got a left release at (-1, -1)";
    EXPECT_EQ(form_->MouseCaptor(), nullptr);
    fake_.Release(MouseButton::Left, kOnCover);
    EXPECT_EQ(Turns(), 0);
}

TEST_F(WindowInputTest, RightButtonPressDragsReleaseEndsTheDragThenTheMenuOpensAtThePointer) {
    bool draggingWhenMenuOpened = true;
    fake_.OnMenuShown = [&] { draggingWhenMenuOpened = form_->Dragging; };
    fake_.Press(MouseButton::Right, kOnCover);
    EXPECT_TRUE(form_->Dragging);
    EXPECT_EQ(form_->MouseCaptor(), nullptr) << "right presses capture nothing";
    EXPECT_TRUE(fake_.Menus.empty());
    fake_.Release(MouseButton::Right, kOnCover);
    ASSERT_EQ(fake_.Menus.size(), 1u);
    EXPECT_FALSE(draggingWhenMenuOpened);
    EXPECT_EQ(fake_.Menus[0].At, (Point{173 + kOnCover.X, 116 + kOnCover.Y}));
    std::vector<std::string> captions;
    for (const MenuEntry& item : fake_.Menus[0].Items) captions.push_back(item.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"&Exit", "&Close", "&Auto", "&View Pictures", "&Save All As...",
                                                  "Get this Album's Make Tool"}));
    EXPECT_TRUE(fake_.Menus[0].Items[2].Checkable);
    EXPECT_EQ(Turns(), 0) << "the right button never clicks";

    // A middle press and release open nothing.
    fake_.Press(MouseButton::Middle, kOnCover);
    fake_.Release(MouseButton::Middle, kOnCover);
    EXPECT_EQ(fake_.Menus.size(), 1u);
}

TEST_F(WindowInputTest, RightDragJumpsBetweenViewsAndAReleaseElsewhereLeavesItDragging) {
    fake_.Press(MouseButton::Right, kOnCover);  // cover, local (163, 180)
    // Over the background the move is taken by background in its own coordinates.
    fake_.MovePointer(Point{300, 200});
    EXPECT_EQ(fake_.WindowPosition, (Point{173 + 300 - 163, 116 + 200 - 180}));
    // The release happens over another window and never arrives: the window
    // keeps following the pointer until the next release inside it.
    const Point before = fake_.WindowPosition;
    fake_.MovePointer(Point{310, 200});
    EXPECT_EQ(fake_.WindowPosition, (Point{before.X + 310 - 163, before.Y + 20}));
    fake_.Release(MouseButton::Left, Point{310, 200});
    EXPECT_FALSE(form_->Dragging);
}

TEST_F(WindowInputTest, KeyboardMenuRequestStandsForScreenPointMinusOne) {
    fake_.ContextMenuKey();
    EXPECT_TRUE(fake_.Menus.empty()) << "(-1, -1) lies outside the window at (173, 116)";

    form_->SetLeft(-100);
    form_->SetTop(-50);
    fake_.ContextMenuKey();  // (-1, -1) is client (99, 49): the background
    ASSERT_EQ(fake_.Menus.size(), 1u);
    EXPECT_EQ(fake_.Menus[0].At, (Point{-100, -50})) << "at background's top-left corner";

    form_->SetLeft(-400);
    fake_.ContextMenuKey();  // client (399, 49): the cover
    ASSERT_EQ(fake_.Menus.size(), 2u);
    EXPECT_EQ(fake_.Menus[1].At, (Point{-400 + 337, -50 + 20}));
}

TEST_F(WindowInputTest, MenuCommands) {
    auto choose = [&](const std::string& caption) {
        fake_.AnswerMenu(caption);
        fake_.Press(MouseButton::Right, kOnBackground);
        fake_.Release(MouseButton::Right, kOnBackground);
    };
    choose("Get this Album's Make Tool");  // cancelled in its dialog
    ASSERT_EQ(fake_.SavePathQuestions.size(), 1u);
    EXPECT_TRUE(fake_.InformationMessages.empty());

    choose("&Save All As...");  // cancelled in its dialog
    ASSERT_EQ(fake_.SaveDialogs.size(), 1u);
    EXPECT_EQ(fake_.SaveDialogs[0].FileName, "") << "nothing proposed yet";

    choose("&Auto");
    EXPECT_TRUE(form_->autoItem.Checked);
    EXPECT_TRUE(form_->autoTurnTimer.Enabled());
    choose("");
    const std::vector<MenuEntry>& shown = fake_.Menus.back().Items;
    const auto autoEntry =
        std::find_if(shown.begin(), shown.end(), [](const MenuEntry& e) { return e.Caption == "&Auto"; });
    ASSERT_NE(autoEntry, shown.end());
    EXPECT_TRUE(autoEntry->Checked) << "the menu shows the check mark";
    choose("&Auto");
    EXPECT_FALSE(form_->autoItem.Checked);
    EXPECT_FALSE(form_->autoTurnTimer.Enabled());

    TurnAndFinish();
    choose("&Close");
    EXPECT_EQ(form_->Book.TurnCount, 0);
    EXPECT_TRUE(form_->cover.Visible());

    EXPECT_FALSE(fake_.Closed);
    choose("&Exit");
    EXPECT_TRUE(fake_.Closed);
    EXPECT_TRUE(fake_.ErrorReports.empty()) << fake_.ErrorReports[0];
}

TEST_F(WindowInputTest, AutomaticTurnsGoOnBehindAnOpenMenu) {
    form_->ToggleAutoTurn();
    // A menu opened at once stays open for 12 s: two automatic turns happen
    // behind it, and their animations run to the end.
    fake_.AnswerMenu("", 12000);
    fake_.Press(MouseButton::Right, kOnBackground);
    fake_.Release(MouseButton::Right, kOnBackground);
    EXPECT_EQ(form_->Book.TurnCount, 2);
    EXPECT_FALSE(form_->turnTimer.Enabled());
    EXPECT_EQ(RightPage(true), 4);
    EXPECT_EQ(RightPage(false), 5);
    EXPECT_EQ(LeftPage(true), 0);
    EXPECT_EQ(LeftPage(false), 2);

    // "&Close" in automatic mode: the next automatic tick opens the album again.
    form_->CloseBookFromMenu();
    fake_.Advance(3000);  // the 15 s tick
    EXPECT_EQ(form_->Book.TurnCount, 1);
}

}  // namespace
}  // namespace pagefold
