#include "platform/gtk/gtk_timers.h"

namespace pagefold {

GtkTimerService::~GtkTimerService() {
    for (auto& [id, entry] : timers_) g_source_remove(entry.source);
}

int GtkTimerService::StartTimer(int intervalMs, std::function<void()> tick) {
    const int id = nextId_++;
    auto* key = new Key{this, id};
    const guint source = g_timeout_add_full(kTimerPriority, static_cast<guint>(intervalMs > 0 ? intervalMs : 0), Fire,
                                            key, [](gpointer data) { delete static_cast<Key*>(data); });
    if (source == 0) return 0;
    timers_[id] = Entry{source, std::move(tick)};
    return id;
}

void GtkTimerService::StopTimer(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // Removing a source from inside its own tick is allowed: GLib keeps the
    // key alive until the tick returns.
    g_source_remove(it->second.source);
    timers_.erase(it);
}

gboolean GtkTimerService::Fire(gpointer data) {
    const Key* key = static_cast<Key*>(data);
    const auto it = key->service->timers_.find(key->id);
    if (it == key->service->timers_.end()) return G_SOURCE_REMOVE;
    const std::function<void()> tick = it->second.tick;  // the tick may stop this timer
    tick();
    return G_SOURCE_CONTINUE;
}

}  // namespace pagefold
