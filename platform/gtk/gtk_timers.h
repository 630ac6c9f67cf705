// The timer service on the GLib main loop. Ticks run below input and
// repaints in priority, so that the loop takes input first, then repaints,
// then ticks. GLib re-arms a timeout from the moment it was dispatched, so a
// timer that fell behind delivers one tick, not a burst.
#pragma once

#include <glib.h>

#include <functional>
#include <map>

#include "platform/timer_service.h"

namespace pagefold {

// Below GDK's repaints (GDK_PRIORITY_REDRAW, 120) and above idle work.
inline constexpr int kTimerPriority = G_PRIORITY_HIGH_IDLE + 30;

class GtkTimerService : public TimerService {
public:
    ~GtkTimerService() override;
    int StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int id) override;

private:
    struct Entry {
        guint source = 0;
        std::function<void()> tick;
    };
    struct Key {
        GtkTimerService* service;
        int id;
    };
    static gboolean Fire(gpointer data);

    std::map<int, Entry> timers_;
    int nextId_ = 1;
};

}  // namespace pagefold
