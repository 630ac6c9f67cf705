// The floor for the album's start-up: a bare GTK 3 window of the album's
// size at the album's place, drawing one colour, and nothing else.
//
//   bench-bare-window   (ends on SIGTERM, as the album does)
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    g_setenv("GDK_GL", "disable", FALSE);  // as the album asks of GDK
    gdk_set_allowed_backends("x11,*");
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), 677, 535);
    gtk_window_move(GTK_WINDOW(window), 173, 116);
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                         cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}
