/*
 * Stops and starts the platform timer behind a Timer, tagging each start with a generation that
 * Tick checks, so callbacks from earlier starts are dropped.
 */
#include "window/timer.h"

#include "base/errors.h"
#include "platform/timer_service.h"

namespace pagefold {

Timer::Timer(std::string name, TimerService& service) : Component(std::move(name)), service_(service) {}

Timer::~Timer() {
    if (enabled_) service_.StopTimer(id_);
}

void Timer::SetEnabled(bool value) {
    if (value == enabled_) return;
    // Each change invalidates the callback of the previous start, even one the platform has
    // already queued.
    ++generation_;
    if (!value) {
        enabled_ = false;
        service_.StopTimer(id_);
        id_ = 0;
        return;
    }
    const unsigned generation = generation_;
    const int id = service_.StartTimer(Interval, [this, generation] { Tick(generation); });
    // Zero means no timer; throwing here leaves enabled_ false, so a later enable tries again.
    if (id == 0) throw Exception("Not enough timers available");
    id_ = id;
    enabled_ = true;
}

void Timer::Tick(unsigned generation) {
    if (!enabled_ || generation != generation_) return;  // a tick from before a disable
    if (BeforeTick) {
        BeforeTick();
        // BeforeTick may disable the timer, or disable and enable it again, so the check repeats
        // before delivery.
        if (!enabled_ || generation != generation_) return;
    }
    if (Deliver) {
        Deliver(*this);
    } else if (OnTimer) {
        OnTimer(*this);
    }
}

}  // namespace pagefold
