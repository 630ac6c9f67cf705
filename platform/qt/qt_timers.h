// The timer service on precise QTimers, with one rule kept here whatever Qt
// does: a timer that fell behind delivers one tick, not a burst.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/timer_service.h"

namespace pagefold {

class QtTimerService : public TimerService {
public:
    QtTimerService() { clock_.start(); }
    int StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int id) override;

private:
    struct Entry {
        std::unique_ptr<QTimer> timer;
        std::function<void()> tick;
        int interval = 0;
        qint64 lastTick = 0;
    };
    void Fire(int id);

    QElapsedTimer clock_;
    std::map<int, Entry> timers_;
    int nextId_ = 1;
};

}  // namespace pagefold
