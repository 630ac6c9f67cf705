// The timer service on a real Qt event loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/qt/qt_timers.h"

namespace pagefold {
namespace {

// Spins a local Qt event loop for about ms milliseconds, so timers can fire while the test waits.
void RunLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(QtTimersTest, TicksAtItsIntervalUntilStopped) {
    QtTimerService service;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    // At 20 ms over a 210 ms run about ten ticks are due; the checks below allow 5 to 11 for a
    // loaded machine.
    const int id = service.StartTimer(20, [&] { ticks.push_back(clock.elapsed()); });
    ASSERT_NE(id, 0);
    RunLoopFor(210);
    service.StopTimer(id);
    const size_t count = ticks.size();
    EXPECT_GE(count, 5u);
    EXPECT_LE(count, 11u);
    ASSERT_FALSE(ticks.empty());
    // 15 rather than 20 leaves slack for a timer that fires slightly early.
    EXPECT_GE(ticks.front(), 15) << "the first tick comes one interval after the start";
    // Three more intervals pass; a timer still running would add about three ticks.
    RunLoopFor(60);
    EXPECT_EQ(ticks.size(), count) << "no tick after stopping";
}

TEST(QtTimersTest, StoppingFromItsOwnTickStopsAtOnce) {
    QtTimerService service;
    int ticks = 0;
    int id = 0;
    // The lambda captures id by reference; ticks only come while the loop runs, so id is already
    // assigned when the third tick stops it.
    id = service.StartTimer(10, [&] {
        if (++ticks == 3) service.StopTimer(id);
    });
    // 120 ms is room for about twelve ticks at 10 ms, so any count above 3 means the stop did not
    // take effect inside the tick.
    RunLoopFor(120);
    EXPECT_EQ(ticks, 3);
}

TEST(QtTimersTest, ABusyLoopGetsOneTickNotABurst) {
    QtTimerService service;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    const int id = service.StartTimer(10, [&] {
        ticks.push_back(clock.elapsed());
        if (ticks.size() == 2) QThread::msleep(80);  // the loop falls eight periods behind
    });
    RunLoopFor(200);
    service.StopTimer(id);
    ASSERT_GE(ticks.size(), 4u);
    // After the 80 ms stall a catch-up burst would put ticks nearly 0 ms apart; requiring at least
    // 5 ms, half the period, rejects that.
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 5) << "ticks " << i - 1 << " and " << i;
}

TEST(QtTimersTest, TwoTimersRunIndependently) {
    QtTimerService service;
    int fast = 0, slow = 0;
    const int a = service.StartTimer(10, [&] { ++fast; });
    const int b = service.StartTimer(50, [&] { ++slow; });
    EXPECT_NE(a, b);
    RunLoopFor(130);
    service.StopTimer(a);
    service.StopTimer(b);
    // In 130 ms about 13 fast and 2 slow ticks are due, so fast at least twice slow holds with
    // slack.
    EXPECT_GE(fast, slow * 2);
    EXPECT_GE(slow, 1);
}

}  // namespace
}  // namespace pagefold
