// Periodic timers on the window's event loop.
#pragma once

#include <functional>

namespace pagefold {

class TimerService {
public:
    virtual ~TimerService() = default;
    // Starts a timer that calls `tick` every `intervalMs` from now on, on the
    // event loop, never more than once for one due time however late the
    // loop runs. Returns its id, or 0 when the platform has no timer to give.
    virtual int StartTimer(int intervalMs, std::function<void()> tick) = 0;
    // Stops it; no tick of it is delivered after this returns.
    virtual void StopTimer(int id) = 0;
};

}  // namespace pagefold
