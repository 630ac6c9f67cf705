// The window's timers on the fake platform's virtual clock.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/window_fixture.h"
#include "window/timer.h"

namespace pagefold {
namespace {

struct Ticking {
    FakePlatform fake;
    Timer timer{"Timer", fake.Timers()};
    std::vector<int64_t> ticks;
    Ticking(int interval) {
        timer.Interval = interval;
        timer.OnTimer = [this](Component&) { ticks.push_back(fake.Now()); };
    }
};

TEST(TimerTest, EnablingStartsANewPeriodOnlyFromDisabled) {
    Ticking t(100);
    t.fake.Advance(30);
    t.timer.SetEnabled(true);
    t.fake.Advance(150);
    t.timer.SetEnabled(true);  // already enabled: the period runs on
    t.fake.Advance(100);
    EXPECT_EQ(t.ticks, (std::vector<int64_t>{130, 230}));
    t.timer.SetEnabled(false);
    t.fake.Advance(55);
    t.timer.SetEnabled(true);  // from disabled: a new period
    t.fake.Advance(150);
    EXPECT_EQ(t.ticks, (std::vector<int64_t>{130, 230, 435}));
}

TEST(TimerTest, DisablingStopsAtOnceEvenFromItsOwnTick) {
    Ticking t(10);
    t.timer.OnTimer = [&t](Component&) {
        t.ticks.push_back(t.fake.Now());
        if (t.ticks.size() == 3) t.timer.SetEnabled(false);
    };
    t.timer.SetEnabled(true);
    t.fake.Advance(100);
    EXPECT_EQ(t.ticks, (std::vector<int64_t>{10, 20, 30}));
    EXPECT_EQ(t.fake.ActiveTimers(), 0);
}

TEST(TimerTest, ALateTimerDeliversOneTickNotABurst) {
    Ticking t(10);
    t.timer.SetEnabled(true);
    t.fake.Advance(10);
    t.fake.Stall(45);  // the loop is busy past four due times
    t.fake.Advance(0);
    EXPECT_EQ(t.ticks, (std::vector<int64_t>{10, 55}));
    t.fake.Advance(10);
    EXPECT_EQ(t.ticks, (std::vector<int64_t>{10, 55, 65}));
}

TEST(TimerTest, NoTimerToGiveRaisesAndTheTimerStaysDisabled) {
    Ticking t(10);
    t.fake.FailTimerStarts(1);
    EXPECT_EQ(test::MessageOf([&] { t.timer.SetEnabled(true); }), "Not enough timers available");
    EXPECT_FALSE(t.timer.Enabled());
    t.fake.Advance(50);
    EXPECT_TRUE(t.ticks.empty());
    t.timer.SetEnabled(true);  // a later enable tries again
    t.fake.Advance(20);
    EXPECT_EQ(t.ticks.size(), 2u);
}

class WindowTimerTest : public test::FakeAlbumTest {};

TEST_F(WindowTimerTest, TurnWithoutATimerIsReportedAndTheNextTurnAnimates) {
    OpenColouredAlbum(4);
    fake_.FailTimerStarts(1);
    fake_.KeyPress(key::Space);
    EXPECT_EQ(fake_.ErrorReports, std::vector<std::string>{"Not enough timers available."});
    EXPECT_EQ(form_->Book.TurnCount, 1) << "counted before the timer was asked for";
    fake_.Advance(700);
    EXPECT_EQ(form_->upperSheetB.Width(), 320) << "no animation";
    fake_.KeyPress(key::Space);  // no second spread in 4 pictures: turn 1 again
    fake_.Advance(700);
    EXPECT_EQ(form_->upperSheetB.Width(), -320);
    EXPECT_FALSE(form_->turnTimer.Enabled());
}

TEST_F(WindowTimerTest, EveryTickFindsThePreviousTicksChangesOnScreen) {
    OpenColouredAlbum(6);
    TurnAndFinish();
    fake_.KeyPress(key::Space);  // turn 2: upperSheetA (picture 0) turns over upperSheetB (picture 4)
    // Before each tick the screen already shows the last tick's width: the
    // turning page ends at column 337 + width - 1.
    int checked = 0;
    form_->turnTimer.OnTimer = [&](Component&) {
        const int width = form_->upperSheetA.Width();
        if (width > 20 && width < 320) {
            EXPECT_EQ(test::Identify(fake_.ScreenPixel(337 + width - 2, 143)).Picture, 0) << width;
            EXPECT_EQ(test::Identify(fake_.ScreenPixel(337 + width + 1, 143)).Picture, 4) << width;
            ++checked;
        }
        form_->AnimateTurn();
    };
    fake_.Advance(700);
    EXPECT_EQ(checked, 29) << "widths 310 down to 30";
}

}  // namespace
}  // namespace pagefold
