// The album window driven at random for thousands of turns in virtual time:
// clicks, double clicks, keys, drags with both buttons, lost captures, menu
// commands, with automatic turning on. Nothing may report an error the
// inputs did not cause, and the heap must stay flat: each page view holds
// one picture, nothing accumulates.
#include <gtest/gtest.h>

#include <malloc.h>
#include <cstdlib>
#include <random>

#include "tests/support/window_fixture.h"

namespace pagefold {
namespace {

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

int TurnsWanted() {
    const char* wanted = std::getenv("PAGEFOLD_SOAK_TURNS");
    return wanted ? std::atoi(wanted) : 2000;
}

TEST(SoakTest, ThousandsOfRandomTurnsLeaveNoErrorAndAFlatHeap) {
    std::vector<test::Bytes> pictures;
    for (int i = 0; i < 300; ++i)
        pictures.push_back(test::SplitJpeg(32 + i % 7, 24 + i % 5, test::LeftColour(i), test::RightColour(i)));
    test::FakeAlbum window;
    window.OpenAlbum(pictures);
    AlbumForm& form = *window.form_;
    FakePlatform& fake = window.fake_;

    // Count every turn asked for, by any road.
    int turns = 0;
    auto count = [&turns](NotifyEvent& handler) {
        if (!handler) return;
        handler = [&turns, original = handler](Component& sender) {
            ++turns;
            original(sender);
        };
    };
    count(form.autoTurnTimer.OnTimer);
    for (PageView* view : form.Stack().BottomToTop()) count(view->OnClick);
    form.OnKeyDown = [&](Component&, uint16_t&, ShiftState) {
        ++turns;
        form.TurnPage();
    };
    form.ToggleAutoTurn();

    std::mt19937 random(20261212);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto point = [&] { return Point{pick(677), pick(535)}; };
    const uint16_t keys[] = {key::Space,  key::Tab,   key::Return, key::Left,
                             key::Escape, key::Other, key::F10,    key::Shift};

    const int wanted = TurnsWanted();
    size_t heapAfterWarmUp = 0;
    int warmUp = wanted / 10;
    while (turns < wanted) {
        const int action = pick(100);
        if (action < 40) {
            fake.Advance(10 + pick(700));
        } else if (action < 55) {
            fake.Click(point());
        } else if (action < 70) {
            fake.KeyPress(keys[pick(8)], pick(4) == 0 ? kShiftKey : 0);
        } else if (action < 80) {
            const MouseButton button = pick(3) == 0 ? MouseButton::Right : MouseButton::Left;
            Point at = point();
            fake.Press(button, at);
            for (int step = 0; step < 3; ++step) {
                at = Point{at.X + pick(21) - 10, at.Y + pick(21) - 10};
                fake.MovePointer(at);
                fake.Advance(pick(30));
            }
            if (pick(5) == 0) fake.TakeCapture();
            if (button == MouseButton::Right) fake.AnswerMenu(pick(2) ? "" : "&Close");
            fake.Release(button, at);
        } else if (action < 90) {
            // A menu command: dismissed, &Close, &Auto, Save All As and the
            // make tool (their dialogs open a while, then cancelled). &Exit
            // ends the run, at the end.
            const char* const choices[] = {"", "&Close", "&Auto", "&Save All As...", "Get this Album's Make Tool"};
            const int choice = pick(5);
            fake.AnswerMenu(choices[choice]);
            if (choice == 3) fake.AnswerSaveDialog({std::nullopt, {}, pick(6000)});
            const Point at = point();
            fake.Press(MouseButton::Right, at);
            fake.Release(MouseButton::Right, at);
        } else if (action < 95) {
            const Point at = point();
            fake.Click(at);
            fake.Advance(pick(400));
            fake.Click(at);
        } else {
            // The full-screen view, by a middle click or the menu: a few
            // pictures' worth of keys, the wheel and the caption's fading,
            // then one of its ways out.
            const Point at = point();
            if (pick(2)) {
                fake.AnswerMenu("&View Pictures");
                fake.Press(MouseButton::Right, at);
                fake.Release(MouseButton::Right, at);
            } else {
                fake.Press(MouseButton::Middle, at);
                fake.Release(MouseButton::Middle, at);
            }
            if (fake.FullScreen.Shown && !fake.FullScreen.Hidden) {
                const uint16_t moves[] = {key::Right, key::Left, key::Space,    key::Backspace,
                                          key::Home,  key::End,  key::PageDown, key::Other};
                for (int step = pick(6); step > 0; --step) {
                    if (pick(3) == 0)
                        fake.ViewWheel(pick(5) - 2);
                    else
                        fake.ViewKeyPress(moves[pick(8)]);
                    fake.Advance(pick(2500));
                }
                const int way = pick(3);
                if (way == 0)
                    fake.ViewKeyPress(key::Escape);
                else if (way == 1)
                    fake.ViewClick(MouseButton::Right);
                else
                    fake.ViewRequestClose();
                EXPECT_TRUE(fake.FullScreen.Hidden);
            }
        }
        ASSERT_TRUE(fake.ErrorReports.empty()) << fake.ErrorReports[0];
        // The fake's own records would grow with every step; only the
        // window's memory is measured.
        fake.Invalidations.clear();
        fake.WindowMoves.clear();
        fake.Menus.clear();
        fake.SaveDialogs.clear();
        fake.SavePathQuestions.clear();
        // A menu that did not open (its press lost its capture) leaves its
        // answer: the next menu must not take it.
        fake.ForgetAnswers();
        if (warmUp > 0 && turns >= warmUp) {
            heapAfterWarmUp = HeapInUse();
            warmUp = 0;
        }
    }
    fake.Advance(1000);
    const size_t heapAtEnd = HeapInUse();
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + (4u << 20))
        << "heap after warm-up " << heapAfterWarmUp << ", at the end " << heapAtEnd;
    // &Exit from the menu ends it.
    fake.AnswerMenu("&Exit");
    fake.Press(MouseButton::Right, Point{100, 100});
    fake.Release(MouseButton::Right, Point{100, 100});
    EXPECT_TRUE(fake.Closed);
    EXPECT_TRUE(fake.ErrorReports.empty()) << fake.ErrorReports[0];
    std::printf("soak: %d turns in %lld s of virtual time; heap %zu bytes after warm-up, %zu at the end\n", turns,
                static_cast<long long>(fake.Now() / 1000), heapAfterWarmUp, heapAtEnd);
}

}  // namespace
}  // namespace pagefold
