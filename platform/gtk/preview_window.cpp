/*
 * Builds the modal preview window: a framed drawing area that paints the picture through
 * DrawFitted, and an Esc key that destroys the window. Its default size comes from
 * PreviewClientSize, and it is centred on the owner's monitor. The caller shows it and waits for
 * its destruction.
 */
#include "platform/gtk/preview_window.h"

#include "base/geometry.h"
#include "pictures/graphic.h"
#include "platform/gtk/dialog_placement.h"
#include "platform/gtk/picture_column_widget.h"
#include "platform/save_dialog.h"

namespace pagefold {

GtkWidget* BuildPreviewForm(Graphic* picture, GtkWindow* owner) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, "PreviewForm");
    gtk_window_set_title(GTK_WINDOW(window), "Preview");
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    if (owner) gtk_window_set_transient_for(GTK_WINDOW(window), owner);
    // The window is destroyed together with its owner, which also ends a wait on its destroy
    // signal.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
    GtkWidget* panel = gtk_frame_new(nullptr);
    gtk_widget_set_name(panel, "Panel");
    gtk_frame_set_shadow_type(GTK_FRAME(panel), GTK_SHADOW_ETCHED_IN);
    GtkWidget* image = gtk_drawing_area_new();
    gtk_widget_set_name(image, "Image");
    g_object_set(image, "margin", 4, nullptr);  // with the line: a 5-pixel border
    g_signal_connect(image, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) {
                         // DrawFitted's result is ignored here; a failed paint just leaves the
                         // area unpainted.
                         DrawFitted(static_cast<Graphic*>(data), widget, cr);
                         return FALSE;
                     }),
                     picture);
    gtk_container_add(GTK_CONTAINER(panel), image);
    gtk_container_add(GTK_CONTAINER(window), panel);
    // Esc closes it, as it closes every other window of a dialog.
    g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget* w, GdkEventKey* event, gpointer) -> gboolean {
                         if (event->keyval != GDK_KEY_Escape) return FALSE;
                         gtk_widget_destroy(w);
                         return TRUE;
                     }),
                     nullptr);

    GdkMonitor* monitor = MonitorOf(owner);
    // Without a monitor, the window is placed as on a 1024 x 768 screen at the origin.
    GdkRectangle screen{0, 0, 1024, 768};
    if (monitor) gdk_monitor_get_geometry(monitor, &screen);
    Point size{320, 240};
    // A picture of zero width keeps the 320 x 240 default; that same size is passed twice,
    // alongside the screen size.
    if (picture && picture->Width() > 0)
        size = PreviewClientSize(Point{picture->Width(), picture->Height()}, size, size,
                                 Point{screen.width, screen.height});
    gtk_window_set_default_size(GTK_WINDOW(window), size.X, size.Y);
    // Centred: on a 1920 x 1080 monitor at (0, 0), a 640 x 480 window moves to (640, 300).
    gtk_window_move(GTK_WINDOW(window), screen.x + (screen.width - size.X) / 2,
                    screen.y + (screen.height - size.Y) / 2);
    return window;
}

}  // namespace pagefold
