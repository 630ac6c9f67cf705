#include "platform/gtk/modal_loop.h"

#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace pagefold {
namespace {

std::vector<GMainLoop*>& Running() {
    static std::vector<GMainLoop*> loops;
    return loops;
}
bool gEnding = false;

gboolean OnTerminationSignal(gpointer) {
    EndAllLoops();
    return G_SOURCE_CONTINUE;  // a second signal finds nothing more to end
}

}  // namespace

void RunLoop(GMainLoop* loop) {
    if (gEnding) return;
    Running().push_back(loop);
    g_main_loop_run(loop);
    auto& loops = Running();
    loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
}

void EndAllLoops() {
    gEnding = true;
    for (GMainLoop* loop : Running()) g_main_loop_quit(loop);
}

bool ProgramEnding() { return gEnding; }

void EndLoopsOnTerminationSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // GLib delivers the signal on the main loop, whichever loop is running.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, OnTerminationSignal, nullptr);
}

}  // namespace pagefold
