// A termination signal ends the program from any state: every open loop
// (a box's inside the program's) ends, the signal does not kill the
// process, and nothing opens after it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/gtk/gtk_modal.h"
#include "platform/gtk/modal_loop.h"
#include "tests/gtk/gtk_test_support.h"

namespace pagefold {
namespace {

// Runs in a child process (the death test's): exits 0 when the signal ended
// the box and the program's loop, and nothing opened after it.
[[noreturn]] void SignalWhileABoxIsOpen(int signal) {
    EndLoopsOnTerminationSignals();
    GtkModalServices modal("Holiday");
    GMainLoop* program = g_main_loop_new(nullptr, FALSE);
    // The box opens inside the program's loop; the signal comes while it is open.
    g_idle_add(+[](gpointer data) -> gboolean {
        auto* m = static_cast<GtkModalServices*>(data);
        g_timeout_add(300, +[](gpointer s) -> gboolean {
            std::raise(GPOINTER_TO_INT(s));
            return G_SOURCE_REMOVE;
        }, g_object_get_data(G_OBJECT(gdk_display_get_default()), "signal"));
        m->ErrorReport("Stream read error.");
        return G_SOURCE_REMOVE;
    }, &modal);
    g_object_set_data(G_OBJECT(gdk_display_get_default()), "signal", GINT_TO_POINTER(signal));
    RunLoop(program);
    if (!ProgramEnding()) std::exit(2);
    // Nothing opens once the program is ending.
    if (modal.PopupMenu(TPoint{10, 10}, {MenuEntry{"&Close"}}) != -1) std::exit(3);
    modal.RefusalMessage("The application is already running!");
    std::exit(0);
}

TEST(TerminationTest, ASignalEndsAnOpenBoxAndTheProgramsLoop) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(SignalWhileABoxIsOpen(signal), ::testing::ExitedWithCode(0), "Holiday: Stream read error.");
    }
}

}  // namespace
}  // namespace pagefold
