// Timers on the GLib loop: a late loop gets one tick, not a burst; a timer
// stopped in its own tick ticks no more; repaints come before ticks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gtk/gtk_timers.h"
#include "tests/gtk/gtk_test_support.h"

namespace pagefold {
namespace {

TEST(GtkTimersTest, ALoopThatFellBehindDeliversOneTickNotABurst) {
    GtkTimerService timers;
    int ticks = 0;
    const int id = timers.StartTimer(10, [&] { ++ticks; });
    ASSERT_NE(id, 0);
    test::PumpUntil([&] { return ticks >= 1; });
    ::usleep(120 * 1000);  // the loop is busy for twelve periods
    const int before = ticks;
    g_main_context_iteration(nullptr, FALSE);
    g_main_context_iteration(nullptr, FALSE);
    g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(ticks, before + 1);
    timers.StopTimer(id);
}

TEST(GtkTimersTest, ATimerStoppedInItsOwnTickTicksNoMore) {
    GtkTimerService timers;
    int ticks = 0, id = 0;
    id = timers.StartTimer(5, [&] {
        ++ticks;
        timers.StopTimer(id);
    });
    test::Pump(100);
    EXPECT_EQ(ticks, 1);
}

TEST(GtkTimersTest, RepaintsAndInputComeBeforeADueTick) {
    GtkTimerService timers;
    std::vector<std::string> order;
    const int id = timers.StartTimer(1, [&] { order.push_back("tick"); });
    ::usleep(5 * 1000);  // the tick is due
    g_idle_add_full(
        GDK_PRIORITY_REDRAW,
        +[](gpointer data) -> gboolean {
            static_cast<std::vector<std::string>*>(data)->push_back("repaint");
            return G_SOURCE_REMOVE;
        },
        &order, nullptr);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 0,
        +[](gpointer data) -> gboolean {
            static_cast<std::vector<std::string>*>(data)->push_back("input");
            return G_SOURCE_REMOVE;
        },
        &order, nullptr);
    while (order.size() < 3) g_main_context_iteration(nullptr, TRUE);
    timers.StopTimer(id);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "repaint", "tick"}));
}

}  // namespace
}  // namespace pagefold
