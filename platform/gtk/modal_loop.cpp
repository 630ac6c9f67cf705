#include "platform/gtk/modal_loop.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "base/program_end.h"

namespace pagefold {
namespace {

std::vector<GMainLoop*>& Running() {
    static std::vector<GMainLoop*> loops;
    return loops;
}
bool gEnding = false;

// The signal handler's way into the main loop.
int gWake[2] = {-1, -1};

// In the handler itself: every picture decoding stops at its next row and
// the album's copy at its next piece, so a frame waiting for a picture gives
// up at once and the main loop gets back to the wake-up below.
void OnTerminationSignal(int) {
    RequestProgramEnd();
    const int saved = errno;
    const char byte = 1;
    if (::write(gWake[1], &byte, 1) < 0) {
        // The pipe is full: a wake-up is pending anyway.
    }
    errno = saved;
}

gboolean OnWake(gint fd, GIOCondition, gpointer) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {}
    EndAllLoops();
    return G_SOURCE_CONTINUE;  // a second signal finds nothing more to end
}

}  // namespace

void RunLoop(GMainLoop* loop) {
    if (ProgramEnding()) return;
    Running().push_back(loop);
    g_main_loop_run(loop);
    auto& loops = Running();
    loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
}

void EndAllLoops() {
    gEnding = true;
    for (GMainLoop* loop : Running()) g_main_loop_quit(loop);
    // The toolkit runs loops of its own as well (the file chooser asks
    // "Replace?" through gtk_dialog_run): each ends when its dialog answers.
    // No dialog answered this way confirms anything.
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) g_object_ref(l->data);
    for (GList* l = windows; l; l = l->next)
        if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_DELETE_EVENT);
    g_list_free_full(windows, g_object_unref);
}

bool ProgramEnding() { return gEnding || ProgramEndRequested(); }

void EndLoopsOnTerminationSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The wake-up is heard by whichever loop is running.
    g_unix_fd_add(gWake[0], G_IO_IN, OnWake, nullptr);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace pagefold
