// A termination signal ends the program from any state: every open loop
// (a box's inside the program's) ends, the signal does not kill the
// process, and nothing opens after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gtk/gtk_modal.h"
#include "platform/gtk/message_boxes.h"
#include "platform/gtk/modal_loop.h"
#include "tests/gtk/gtk_test_support.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

// Runs in a child process (the death test's): exits 0 when the signal ended
// the box and the program's loop, and nothing opened after it.
[[noreturn]] void SignalWhileABoxIsOpen(int signal) {
    EndLoopsOnTerminationSignals();
    GtkModalServices modal("Holiday");
    GMainLoop* program = g_main_loop_new(nullptr, FALSE);
    // The box opens inside the program's loop; the signal comes while it is open.
    g_idle_add(
        +[](gpointer data) -> gboolean {
            auto* m = static_cast<GtkModalServices*>(data);
            g_timeout_add(
                300,
                +[](gpointer s) -> gboolean {
                    std::raise(GPOINTER_TO_INT(s));
                    return G_SOURCE_REMOVE;
                },
                g_object_get_data(G_OBJECT(gdk_display_get_default()), "signal"));
            m->ErrorReport("Stream read error.");
            return G_SOURCE_REMOVE;
        },
        &modal);
    g_object_set_data(G_OBJECT(gdk_display_get_default()), "signal", GINT_TO_POINTER(signal));
    RunLoop(program);
    if (!ProgramEnding()) std::exit(2);
    // Nothing opens once the program is ending.
    if (modal.PopupMenu(Point{10, 10}, {MenuEntry{"&Close"}}) != -1) std::exit(3);
    modal.RefusalMessage("The application is already running!");
    std::exit(0);
}

// The toolkit's own loop: the file chooser asks "Replace?" through a loop
// of GTK's. The signal ends it too, the dialog answers nothing, and the
// program's loop ends.
[[noreturn]] void SignalWhileTheChooserAsksToReplace() {
    EndLoopsOnTerminationSignals();
    test::ScratchFolder folder;
    test::WriteFile(folder / "photo1.bmp", {'B', 'M'});
    GtkModalServices modal("Holiday");
    struct Run {
        GtkModalServices* modal;
        std::string proposed;
        std::optional<std::string> answer = std::string("not answered");
        GMainLoop* program = g_main_loop_new(nullptr, FALSE);
    } run{&modal, folder / "photo1.bmp"};
    // Once the dialog is up: Save, which asks whether to replace the file.
    OnModalShown = [](GtkWidget* dialog) {
        g_timeout_add(
            100,
            +[](gpointer data) -> gboolean {
                gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_ACCEPT);  // returns once the question is answered
                return G_SOURCE_REMOVE;
            },
            dialog);
        OnModalShown = nullptr;
    };
    // The signal comes while the question is on screen.
    g_timeout_add(
        20,
        +[](gpointer) -> gboolean {
            GList* windows = gtk_window_list_toplevels();
            bool asking = false;
            for (GList* l = windows; l; l = l->next)
                asking = asking || (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)));
            g_list_free(windows);
            if (!asking) return G_SOURCE_CONTINUE;
            std::raise(SIGTERM);
            return G_SOURCE_REMOVE;
        },
        nullptr);
    g_idle_add(
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<Run*>(data);
            r->answer = r->modal->AskSavePath("Save the Album's Make Tool", r->proposed);
            return G_SOURCE_REMOVE;
        },
        &run);
    alarm(20);  // a loop that does not end fails the test, not the run
    RunLoop(run.program);
    if (!ProgramEnding()) std::exit(2);
    // The idle that ran the dialog has returned by the time the program's loop did.
    if (run.answer.has_value()) std::exit(3);
    std::exit(0);
}

TEST(TerminationTest, ASignalEndsTheToolkitsOwnQuestionInsideADialog) {
    EXPECT_EXIT(SignalWhileTheChooserAsksToReplace(), ::testing::ExitedWithCode(0), "");
}

TEST(TerminationTest, ASignalEndsAnOpenBoxAndTheProgramsLoop) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(SignalWhileABoxIsOpen(signal), ::testing::ExitedWithCode(0), "Holiday: Stream read error.");
    }
}

}  // namespace
}  // namespace pagefold
