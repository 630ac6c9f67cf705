// Timer: a timer of the window, on the platform's timer service, with the
// rules the window relies on whatever the platform does:
// - enabling a disabled timer starts a new period (first tick one interval
//   later); enabling an enabled one changes nothing;
// - disabling stops it at once: no tick arrives after that, not even one the
//   platform had already queued;
// - a platform that cannot give a timer raises "Not enough timers available"
//   and the timer stays disabled, so a later enable tries again.
#pragma once

#include <functional>

#include "window/component.h"

namespace pagefold {

class TimerService;

class Timer : public Component {
public:
    Timer(std::string name, TimerService& service);
    ~Timer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    int Interval = 1000;
    NotifyEvent OnTimer;
    // Set by the window: what runs before every tick (the pending repaint,
    // so that each tick's changes are on screen before the next), and how the
    // tick reaches OnTimer (through the window's dispatch point).
    std::function<void()> BeforeTick;
    std::function<void(Timer&)> Deliver;

private:
    void Tick(unsigned generation);

    TimerService& service_;
    bool enabled_ = false;
    int id_ = 0;
    unsigned generation_ = 0;
};

}  // namespace pagefold
