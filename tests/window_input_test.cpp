// Input as a user gives it: clicks, double clicks, keys, drags with either
// button, capture, the popup menu and its commands.
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "window/album_form_description.h"

namespace pagefold {
namespace {

using test::AlbumWindowTest;

constexpr TPoint kOnCover{500, 200};
constexpr TPoint kOnBackground{100, 200};

class WindowInputTest : public AlbumWindowTest {
protected:
    void SetUp() override {
        OpenColouredAlbum(7);
        // Count the turns input asks for (TurnCount wraps with the album).
        auto count = [this](TNotifyEvent& handler) {
            if (!handler) return;
            handler = [this, original = handler](TComponent& sender) {
                ++turns_;
                original(sender);
            };
        };
        count(form_->OnClick);
        for (TPageView* view : form_->Stack().BottomToTop()) count(view->OnClick);
        form_->OnKeyDown = [this](TComponent& sender, uint16_t& key, TShiftState shift) {
            ++turns_;
            form_->FormKeyDown(sender, key, shift);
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
    fake_.Click(TPoint{kOnBackground.X + fake_.DoubleClickPixels + 1, kOnBackground.Y});
    EXPECT_EQ(Turns(), 6);
}

TEST_F(WindowInputTest, EveryKeyTurnsButTabAndShiftTab) {
    struct Case {
        const char* name;
        uint16_t key;
        TShiftState shift;
        bool turns;
    };
    const Case cases[] = {
        {"Tab", vk::Tab, 0, false},
        {"Shift+Tab", vk::Tab, ssShift, false},
        {"Ctrl+Tab", vk::Tab, ssCtrl, true},
        {"Alt+Tab", vk::Tab, ssAlt, true},
        {"Space", vk::Space, 0, true},
        {"Return", vk::Return, 0, true},
        {"Escape", vk::Escape, 0, true},
        {"Left arrow", vk::Left, 0, true},
        {"F10", vk::F10, 0, true},
        {"Shift alone", vk::Shift, ssShift, true},
        {"Alt alone", vk::Menu, ssAlt, true},
        {"Ctrl+A", vk::KeyA, ssCtrl, true},
        {"menu key", vk::Apps, 0, true},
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
    fake_.Advance(400);  // the cover has folded away; Image6, empty, lies on top of the lower pages
    ASSERT_FALSE(form_->Image7.Visible());
    const TPoint lowerRight{600, 400};
    ASSERT_EQ(form_->Stack().HitTest(lowerRight), &form_->Image6);
    fake_.Click(lowerRight);
    EXPECT_EQ(Turns(), 1);

    // The press still starts a drag, and the left drag turns nothing.
    const TPoint start = fake_.WindowPosition;
    fake_.Press(TMouseButton::mbLeft, lowerRight);
    EXPECT_TRUE(form_->Dragging);
    fake_.MovePointer(TPoint{lowerRight.X + 5, lowerRight.Y + 3});
    EXPECT_EQ(fake_.WindowPosition, (TPoint{start.X + 5, start.Y + 3}));
    fake_.Release(TMouseButton::mbLeft, lowerRight);
    EXPECT_FALSE(form_->Dragging);
    EXPECT_EQ(Turns(), 1);
}

TEST_F(WindowInputTest, LeftDragMovesTheWindowHorizontallyThenVerticallyAndTurnsOnRelease) {
    fake_.Press(TMouseButton::mbLeft, TPoint{10, 10});
    ASSERT_EQ(form_->MouseCaptor(), &form_->Image8);
    fake_.WindowMoves.clear();
    fake_.MovePointer(TPoint{30, 25});
    EXPECT_EQ(fake_.WindowMoves, (std::vector<TPoint>{{193, 116}, {193, 131}}));
    // The window followed the pointer: it is over the pressed point again.
    fake_.Release(TMouseButton::mbLeft, TPoint{10, 10});
    EXPECT_EQ(Turns(), 1);
    EXPECT_EQ(form_->MouseCaptor(), nullptr);
}

TEST_F(WindowInputTest, CapturedViewGetsEveryMoveInItsOwnCoordinatesEvenOutsideTheWindow) {
    fake_.Press(TMouseButton::mbLeft, kOnCover);  // on Image7, local (163, 180)
    fake_.MovePointer(TPoint{-50, 600});          // outside the window
    // Moves go to Image7: the window moved by (-50 - 500, 600 - 200).
    EXPECT_EQ(fake_.WindowPosition, (TPoint{173 - 550, 116 + 400}));
    fake_.Release(TMouseButton::mbLeft, TPoint{-50, 600});
    EXPECT_EQ(Turns(), 0) << "released outside the pressed view: no click";
}

TEST_F(WindowInputTest, PressOnAPageThatShrinksPastZeroClicksNothing) {
    TurnAndFinish();
    fake_.KeyPress(vk::Space);  // turn 2: Image1 turns, raised on top
    ASSERT_EQ(Turns(), 2);
    const TPoint onPage{600, 100};
    fake_.Advance(20);
    fake_.Press(TMouseButton::mbLeft, onPage);
    ASSERT_EQ(form_->MouseCaptor(), &form_->Image1);
    fake_.Advance(400);  // Image1 is now -100 wide
    ASSERT_LT(form_->Image1.Width(), 0);
    fake_.Release(TMouseButton::mbLeft, onPage);
    EXPECT_EQ(Turns(), 2);
    EXPECT_FALSE(form_->Dragging) << "the release still reached OnMouseUp";
}

TEST_F(WindowInputTest, LostCaptureEndsThePressWithoutAClick) {
    fake_.Press(TMouseButton::mbLeft, kOnCover);
    ASSERT_TRUE(form_->Dragging);
    fake_.TakeCapture();
    EXPECT_FALSE(form_->Dragging) << "the captor got a left release at (-1, -1)";
    EXPECT_EQ(form_->MouseCaptor(), nullptr);
    fake_.Release(TMouseButton::mbLeft, kOnCover);
    EXPECT_EQ(Turns(), 0);
}

TEST_F(WindowInputTest, RightButtonPressDragsReleaseEndsTheDragThenTheMenuOpensAtThePointer) {
    bool draggingWhenMenuOpened = true;
    fake_.OnMenuShown = [&] { draggingWhenMenuOpened = form_->Dragging; };
    fake_.Press(TMouseButton::mbRight, kOnCover);
    EXPECT_TRUE(form_->Dragging);
    EXPECT_EQ(form_->MouseCaptor(), nullptr) << "right presses capture nothing";
    EXPECT_TRUE(fake_.Menus.empty());
    fake_.Release(TMouseButton::mbRight, kOnCover);
    ASSERT_EQ(fake_.Menus.size(), 1u);
    EXPECT_FALSE(draggingWhenMenuOpened);
    EXPECT_EQ(fake_.Menus[0].At, (TPoint{173 + kOnCover.X, 116 + kOnCover.Y}));
    std::vector<std::string> captions;
    for (const MenuEntry& item : fake_.Menus[0].Items) captions.push_back(item.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"&Exit", "&Close", "&Auto", "&Save All As...",
                                                  "Get this Album's Make Tool"}));
    EXPECT_TRUE(fake_.Menus[0].Items[2].Checkable);
    EXPECT_EQ(Turns(), 0) << "the right button never clicks";

    // A middle press and release open nothing.
    fake_.Press(TMouseButton::mbMiddle, kOnCover);
    fake_.Release(TMouseButton::mbMiddle, kOnCover);
    EXPECT_EQ(fake_.Menus.size(), 1u);
}

TEST_F(WindowInputTest, RightDragJumpsBetweenViewsAndAReleaseElsewhereLeavesItDragging) {
    fake_.Press(TMouseButton::mbRight, kOnCover);  // Image7, local (163, 180)
    // Over the background the move is taken by Image8 in its own coordinates.
    fake_.MovePointer(TPoint{300, 200});
    EXPECT_EQ(fake_.WindowPosition, (TPoint{173 + 300 - 163, 116 + 200 - 180}));
    // The release happens over another window and never arrives: the window
    // keeps following the pointer until the next release inside it.
    const TPoint before = fake_.WindowPosition;
    fake_.MovePointer(TPoint{310, 200});
    EXPECT_EQ(fake_.WindowPosition, (TPoint{before.X + 310 - 163, before.Y + 20}));
    fake_.Release(TMouseButton::mbLeft, TPoint{310, 200});
    EXPECT_FALSE(form_->Dragging);
}

TEST_F(WindowInputTest, KeyboardMenuRequestStandsForScreenPointMinusOne) {
    fake_.ContextMenuKey();
    EXPECT_TRUE(fake_.Menus.empty()) << "(-1, -1) lies outside the window at (173, 116)";

    form_->SetLeft(-100);
    form_->SetTop(-50);
    fake_.ContextMenuKey();  // (-1, -1) is client (99, 49): the background
    ASSERT_EQ(fake_.Menus.size(), 1u);
    EXPECT_EQ(fake_.Menus[0].At, (TPoint{-100, -50})) << "at Image8's top-left corner";

    form_->SetLeft(-400);
    fake_.ContextMenuKey();  // client (399, 49): the cover
    ASSERT_EQ(fake_.Menus.size(), 2u);
    EXPECT_EQ(fake_.Menus[1].At, (TPoint{-400 + 337, -50 + 20}));
}

TEST_F(WindowInputTest, MenuCommands) {
    auto choose = [&](int item) {
        fake_.AnswerMenu(item);
        fake_.Press(TMouseButton::mbRight, kOnBackground);
        fake_.Release(TMouseButton::mbRight, kOnBackground);
    };
    choose(4);  // Get this Album's Make Tool, cancelled in its dialog
    ASSERT_EQ(fake_.SavePathQuestions.size(), 1u);
    EXPECT_TRUE(fake_.InformationMessages.empty());

    choose(2);  // &Auto
    EXPECT_TRUE(form_->Auto1.Checked);
    EXPECT_TRUE(form_->Timer2.Enabled());
    choose(-1);
    EXPECT_TRUE(fake_.Menus.back().Items[2].Checked) << "the menu shows the check mark";
    choose(2);
    EXPECT_FALSE(form_->Auto1.Checked);
    EXPECT_FALSE(form_->Timer2.Enabled());

    TurnAndFinish();
    choose(1);  // &Close
    EXPECT_EQ(form_->TurnCount, 0);
    EXPECT_TRUE(form_->Image7.Visible());

    EXPECT_FALSE(fake_.Closed);
    choose(0);  // &Exit
    EXPECT_TRUE(fake_.Closed);
}

TEST_F(WindowInputTest, AutomaticTurnsGoOnBehindAnOpenMenu) {
    form_->Auto1Click(form_->Auto1);
    // A menu opened at once stays open for 12 s: two automatic turns happen
    // behind it, and their animations run to the end.
    fake_.AnswerMenu(-1, 12000);
    fake_.Press(TMouseButton::mbRight, kOnBackground);
    fake_.Release(TMouseButton::mbRight, kOnBackground);
    EXPECT_EQ(form_->TurnCount, 2);
    EXPECT_FALSE(form_->Timer1.Enabled());
    EXPECT_EQ(RightPage(true), 4);
    EXPECT_EQ(RightPage(false), 5);
    EXPECT_EQ(LeftPage(true), 0);
    EXPECT_EQ(LeftPage(false), 2);

    // "&Close" in automatic mode: the next automatic tick opens the album again.
    form_->Restart1Click(form_->Restart1);
    fake_.Advance(3000);  // the 15 s tick
    EXPECT_EQ(form_->TurnCount, 1);
}

}  // namespace
}  // namespace pagefold
