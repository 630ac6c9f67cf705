/*
 * Provides the modal services on GTK. The popup menu runs in its own nested main loop, while
 * message boxes and save dialogs are built by helpers and run through RunDialog. Error reports are
 * written to stderr at once; if the album window is painting, they are queued in deferred_ and
 * shown later by a single high-priority idle source, whose id in deferredIdle_ also lets the
 * destructor cancel it.
 */
#include "platform/gtk/gtk_modal.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "base/terminal_text.h"
#include "base/trace.h"
#include "platform/gtk/album_window.h"
#include "platform/gtk/desktop_zoom.h"
#include "platform/gtk/message_boxes.h"
#include "platform/gtk/modal_loop.h"
#include "platform/gtk/save_dialogs.h"

namespace pagefold {

GtkModalServices::~GtkModalServices() {
    // A pending idle is removed so that its callback never runs on a destroyed object.
    if (deferredIdle_) g_source_remove(deferredIdle_);
}

int GtkModalServices::PopupMenu(Point screen, const std::vector<MenuEntry>& items) {
    if (ProgramEnding()) return -1;
    GtkWidget* menu = BuildPopupMenu(items);
    // State lives on this stack frame and the activate handlers point at it; this holds because
    // the menu is destroyed before the function returns.
    struct State {
        GMainLoop* loop;
        int chosen = -1;
    } state{g_main_loop_new(nullptr, FALSE)};
    int index = 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l; l = l->next, ++index) {
        // Each item is tagged with its position among the menu's children, and the handler returns
        // that position as the choice.
        g_object_set_data(G_OBJECT(l->data), "pagefold-index", GINT_TO_POINTER(index));
        g_signal_connect(l->data, "activate", G_CALLBACK(+[](GtkMenuItem* item, gpointer data) {
                             static_cast<State*>(data)->chosen =
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "pagefold-index"));
                         }),
                         &state);
    }
    g_list_free(children);
    // The menu closes before its chosen item activates; both happen in one
    // dispatch, so the loop ends with the choice made.
    g_signal_connect_swapped(menu, "deactivate", G_CALLBACK(g_main_loop_quit), state.loop);

    // Its top-left corner at the pointer, over the album window where there
    // is one.
    GdkWindow* anchor = nullptr;
    GdkRectangle at{ToScreen(screen.X), ToScreen(screen.Y), 1, 1};
    if (GtkAlbumWindow* window = GtkAlbumWindow::Current(); window && gtk_widget_get_window(window->Widget())) {
        anchor = gtk_widget_get_window(window->Widget());
        // The pointer is made relative to the album window: its origin is subtracted in album
        // units and the result is converted to screen pixels.
        at.x = ToScreen(screen.X - window->Position().X);
        at.y = ToScreen(screen.Y - window->Position().Y);
    } else {
        anchor = gdk_screen_get_root_window(gdk_screen_get_default());
    }
    gtk_menu_popup_at_rect(GTK_MENU(menu), anchor, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    if (OnModalShown) OnModalShown(menu);
    Trace(TraceTopic::Window, "popup menu at (%d, %d) in the window: %s", at.x, at.y,
          gtk_widget_get_visible(menu) ? "open" : "refused by the desktop");
    // A menu the desktop refused would never send deactivate to end the loop, so the loop runs
    // only for a visible menu; otherwise chosen stays -1.
    if (gtk_widget_get_visible(menu)) RunLoop(state.loop);
    gtk_menu_popdown(GTK_MENU(menu));
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    g_main_loop_unref(state.loop);
    return state.chosen;
}

void GtkModalServices::ErrorReport(const std::string& text) {
    // Also on the terminal, for whoever started the album from a shell.
    std::fprintf(stderr, "%s: %s\n", TerminalSafe(title_).c_str(), TerminalSafe(text).c_str());
    // No box may open inside a paint, so a report raised during painting waits for the idle
    // source.
    if (!GtkAlbumWindow::Painting()) {
        ShowErrorReport(text);
        return;
    }
    deferred_.push_back(text);
    if (!deferredIdle_)
        deferredIdle_ = g_idle_add_full(
            G_PRIORITY_HIGH,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<GtkModalServices*>(data);
                // The id is cleared before any box runs, so a report raised meanwhile either joins
                // the queue this loop drains or starts a fresh idle.
                self->deferredIdle_ = 0;
                while (!self->deferred_.empty()) {
                    // The text is copied and popped before the box runs, because the box's nested
                    // loop may push new reports onto deferred_.
                    const std::string next = self->deferred_.front();
                    self->deferred_.pop_front();
                    self->ShowErrorReport(next);
                }
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
}

void GtkModalServices::ShowErrorReport(const std::string& text) {
    GtkWidget* box = BuildErrorReport(title_, text);
    RunDialog(box);
    gtk_widget_destroy(box);
}

void GtkModalServices::InformationMessage(const std::string& text) {
    GtkWidget* box = BuildInformationMessage(title_, text);
    RunDialog(box);
    gtk_widget_destroy(box);
}

void GtkModalServices::RefusalMessage(const std::string& text) {
    GtkWidget* box = BuildRefusalMessage(title_, text);
    RunDialog(box);
    gtk_widget_destroy(box);
}

std::optional<std::string> GtkModalServices::AskSavePath(const std::string& title, const std::string& proposedPath) {
    return RunSaveLocationDialog(title, proposedPath);
}

std::optional<SaveDialogResult> GtkModalServices::SavePictureDialog(
    const SaveDialogRequest& request, PictureColumnModel& column,
    const std::function<void(const SaveDialogSession*)>& session) {
    return RunSavePictureDialog(request, column, session);
}

}  // namespace pagefold
