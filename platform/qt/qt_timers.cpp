#include "platform/qt/qt_timers.h"

namespace pagefold {

int QtTimerService::StartTimer(int intervalMs, std::function<void()> tick) {
    const int id = nextId_++;
    Entry entry;
    entry.timer = std::make_unique<QTimer>();
    entry.timer->setTimerType(Qt::PreciseTimer);
    entry.timer->setInterval(intervalMs);
    QObject::connect(entry.timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
    entry.tick = std::move(tick);
    entry.interval = intervalMs;
    entry.lastTick = clock_.elapsed();
    entry.timer->start();
    if (!entry.timer->isActive()) return 0;  // Qt had no timer to give
    timers_.emplace(id, std::move(entry));
    return id;
}

void QtTimerService::StopTimer(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // A timer may be stopped from its own tick: it goes once Qt is done with it.
    it->second.timer->stop();
    it->second.timer.release()->deleteLater();
    timers_.erase(it);
}

void QtTimerService::Fire(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    const qint64 now = clock_.elapsed();
    // Two deliveries closer than half a period are a burst of missed ticks.
    if (now - it->second.lastTick < it->second.interval / 2) return;
    it->second.lastTick = now;
    const std::function<void()> tick = it->second.tick;  // the tick may stop this timer
    tick();
}

}  // namespace pagefold
