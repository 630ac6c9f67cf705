#include "platform/gtk/dialog_placement.h"

#include <algorithm>

#include "platform/gtk/album_window.h"

namespace pagefold {

GtkWindow* DialogOwner() {
    GtkAlbumWindow* window = GtkAlbumWindow::Current();
    return window && gtk_widget_get_visible(window->Widget()) ? GTK_WINDOW(window->Widget()) : nullptr;
}

GdkMonitor* MonitorOf(GtkWindow* window) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return nullptr;
    GdkMonitor* monitor = nullptr;
    if (window && gtk_widget_get_window(GTK_WIDGET(window)))
        monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(window)));
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

void FitOnMonitor(GtkWidget* dialog) {
    // The chooser works out the size it asks for as it is realized (from
    // the font, and the preview column beside it); the window system hears
    // of it only when the window maps, so the size is mended in between.
    gtk_widget_realize(dialog);
    GtkAlbumWindow* album = GtkAlbumWindow::Current();
    GdkMonitor* monitor = MonitorOf(album ? GTK_WINDOW(album->Widget()) : nullptr);
    if (!monitor) return;
    GdkRectangle screen;
    gdk_monitor_get_workarea(monitor, &screen);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    GtkRequisition least;
    gtk_widget_get_preferred_size(dialog, &least, nullptr);
    // Within the work area, with room around it for the window manager's
    // frame, and small enough that no window manager takes it for one to
    // maximise; never below what its controls need.
    width = std::max(std::min(width, screen.width * 17 / 20), least.width);
    height = std::max(std::min(height, screen.height * 17 / 20), least.height);
    gtk_window_set_default_size(GTK_WINDOW(dialog), width, height);
    gtk_window_resize(GTK_WINDOW(dialog), width, height);
    // The chooser sizes itself again as it maps (and when its preview
    // comes and goes): the largest size it may take is said once, to GTK
    // and to the window manager alike.
    GdkGeometry most{};
    most.max_width = width;
    most.max_height = height;
    gtk_window_set_geometry_hints(GTK_WINDOW(dialog), nullptr, &most, GDK_HINT_MAX_SIZE);
    gtk_window_move(GTK_WINDOW(dialog), screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 3);
}

}  // namespace pagefold
