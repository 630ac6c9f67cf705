/*
 * Shows the full-screen view in an undecorated GTK toplevel on one monitor and turns that window's
 * GTK signals into calls on a WindowClient. The constructor connects every handler with the object
 * itself as user data, and the destructor disconnects them by that same data before destroying the
 * widget. Drawing asks the client for a frame covering the clipped area and hands it to the
 * FramePainter. The input handlers convert screen pixels into album units before passing clicks,
 * keys and wheel notches on, and smooth touchpad scrolling builds up in scrolled_ between events.
 */
#include "platform/gtk/full_screen_window.h"

#include <algorithm>
#include <cmath>

#include "base/trace.h"
#include "pictures/pixel_surface.h"
#include "platform/gtk/album_window.h"
#include "platform/gtk/desktop_zoom.h"
#include "platform/gtk/key_mapping.h"
#include "platform/gtk/modal_loop.h"

namespace pagefold {
namespace {

// Only GDK's first three buttons map; any other button returns false, and the callers then drop
// its event.
bool MapButton(guint button, MouseButton& out) {
    switch (button) {
        case 1: out = MouseButton::Left; return true;
        case 2: out = MouseButton::Middle; return true;
        case 3: out = MouseButton::Right; return true;
        default: return false;
    }
}

// GDK's number of the monitor that holds the middle of `area` (-1: none).
int MonitorNumber(GdkDisplay* display, const Rect& area) {
    // The middle is taken in album units and then converted to screen pixels, because GDK looks
    // monitors up in screen coordinates; for example, an area from 0 to 1920 wide gives a middle x
    // of 960.
    const Point middle = ToScreen(Point{area.Left + area.Width() / 2, area.Top + area.Height() / 2});
    GdkMonitor* holding = gdk_display_get_monitor_at_point(display, middle.X, middle.Y);
    // GDK answers with a monitor object, not a number, so the loop finds its index by comparing
    // pointers; a null `holding` skips the loop and gives -1.
    for (int i = 0; holding && i < gdk_display_get_n_monitors(display); ++i)
        if (gdk_display_get_monitor(display, i) == holding) return i;
    return -1;
}

}  // namespace

GtkFullScreenWindow::GtkFullScreenWindow(WindowClient& client, const MonitorArea& monitor, const std::string& title)
    : client_(client), monitor_(monitor) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Sinking the floating reference keeps window_ valid until the destructor's unref, even after
    // gtk_widget_destroy.
    g_object_ref_sink(window_);
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_widget_set_app_paintable(window_, TRUE);
    // Sized and placed as the monitor, for desktops that do not make
    // windows full screen (no window manager); the others are told so too.
    const Rect screen = ToScreenArea(monitor.Area);
    gtk_window_set_default_size(GTK_WINDOW(window_), screen.Width(), screen.Height());
    gtk_window_move(GTK_WINDOW(window_), screen.Left, screen.Top);
    if (GtkAlbumWindow* album = GtkAlbumWindow::Current())
        gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(album->Widget()));
    // Without these masks the window would receive no button, key or scroll events; the
    // smooth-scroll mask is what lets GDK_SCROLL_SMOOTH events reach OnScroll.
    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                                       GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_STRUCTURE_MASK);
    gtk_widget_set_can_focus(window_, TRUE);
    g_signal_connect(window_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(+[](GObject* widget, GParamSpec*, gpointer self) {
                         static_cast<GtkFullScreenWindow*>(self)->client_.ScaleChanged(
                             gtk_widget_get_scale_factor(GTK_WIDGET(widget)));
                     }),
                     this);
}

GtkFullScreenWindow::~GtkFullScreenWindow() {
    // Disconnecting first means that destroying the widget cannot call back into this object while
    // it is being torn down.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
}

void GtkFullScreenWindow::Show(Point) {
    if (ProgramEnding()) return;
    GdkDisplay* display = gtk_widget_get_display(window_);
    // When MonitorNumber gives -1, the window goes full screen on whichever monitor the desktop
    // chooses.
    const int number = MonitorNumber(display, monitor_.Area);
    if (number >= 0)
        gtk_window_fullscreen_on_monitor(GTK_WINDOW(window_), gtk_widget_get_screen(window_), number);
    else
        gtk_window_fullscreen(GTK_WINDOW(window_));
    Trace(TraceTopic::Window, "full-screen view on monitor %d: %dx%d at (%d, %d), scale %d", number,
          monitor_.Area.Width(), monitor_.Area.Height(), monitor_.Area.Left, monitor_.Area.Top, monitor_.Scale);
    gtk_widget_show(window_);
    // Presenting the window raises it, so that keys go to the view rather than to the album
    // window.
    gtk_window_present(GTK_WINDOW(window_));
}

void GtkFullScreenWindow::Hide() {
    gtk_widget_hide(window_);
    // The keyboard goes back to the book.
    if (GtkAlbumWindow* album = GtkAlbumWindow::Current()) gtk_window_present(GTK_WINDOW(album->Widget()));
}

void GtkFullScreenWindow::Invalidate(const Rect& units) {
    const Rect area = ToScreenArea(units);
    gtk_widget_queue_draw_area(window_, area.Left, area.Top, area.Width(), area.Height());
}

gboolean GtkFullScreenWindow::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* window = static_cast<GtkFullScreenWindow*>(self);
    GdkRectangle clip;
    // An empty clip leaves nothing to redraw; returning TRUE keeps GTK's default drawing out.
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    // Black wherever the frame does not reach (a desktop that gave the
    // window another size than the monitor's).
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const int width = FromScreen(gtk_widget_get_allocated_width(widget));
    const int height = FromScreen(gtk_widget_get_allocated_height(widget));
    // The clip is converted to album units and limited to the smaller of the allocation and the
    // monitor area; for example, a 2000x1200 allocation on a 1920x1080 monitor paints at most
    // 1920x1080, and the rest stays black.
    const Rect area = Intersection(
        FromScreenArea(Rect{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height}),
        Rect{0, 0, std::min(width, window->monitor_.Area.Width()), std::min(height, window->monitor_.Area.Height())});
    const PixelSurface* frame = window->client_.PaintFrame(area);
    if (frame && !area.IsEmpty() && window->monitor_.Area.Width() > 0) {
        cairo_save(cr);
        cairo_scale(cr, DesktopZoom(), DesktopZoom());
        // Scaling by DesktopZoom turns album units back into screen pixels. The last argument is
        // the frame's pixels per album unit: a 3840-wide frame for a 1920-wide monitor gives 2,
        // and std::max keeps it at least 1 when the division rounds down to 0.
        window->painter_.Paint(cr, area, *frame, std::max(1, frame->Width() / window->monitor_.Area.Width()));
        cairo_restore(cr);
    }
    return TRUE;
}

gboolean GtkFullScreenWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    MouseButton button;
    // GDK also delivers double and triple presses through this signal; letting only the plain
    // press through means each physical press reaches the client once.
    if (event->type != GDK_BUTTON_PRESS || !MapButton(event->button, button)) return TRUE;
    static_cast<GtkFullScreenWindow*>(self)->client_.MousePressed(
        button, FromScreen(Point{static_cast<int>(event->x), static_cast<int>(event->y)}), 0,
        static_cast<int64_t>(event->time));
    return TRUE;
}

gboolean GtkFullScreenWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    MouseButton button;
    if (!MapButton(event->button, button)) return TRUE;
    static_cast<GtkFullScreenWindow*>(self)->client_.MouseReleased(
        button, FromScreen(Point{static_cast<int>(event->x), static_cast<int>(event->y)}), 0);
    return TRUE;
}

gboolean GtkFullScreenWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    static_cast<GtkFullScreenWindow*>(self)->client_.KeyPressed(KeyFor(event->keyval), 0);
    return TRUE;
}

gboolean GtkFullScreenWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    auto* window = static_cast<GtkFullScreenWindow*>(self);
    int notches = 0;
    switch (event->direction) {
        case GDK_SCROLL_UP:
        case GDK_SCROLL_LEFT: notches = -1; break;
        case GDK_SCROLL_DOWN:
        case GDK_SCROLL_RIGHT: notches = 1; break;
        case GDK_SCROLL_SMOOTH: {
            // A touchpad scrolls in fractions: a picture for each whole step.
            window->scrolled_ += std::abs(event->delta_y) >= std::abs(event->delta_x) ? event->delta_y : event->delta_x;
            notches = static_cast<int>(std::trunc(window->scrolled_));
            window->scrolled_ -= notches;
            break;
        }
    }
    if (notches != 0) window->client_.WheelTurned(notches);
    return TRUE;
}

gboolean GtkFullScreenWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<GtkFullScreenWindow*>(self)->client_.CloseRequested();
    // Returning TRUE stops GTK from destroying the window; closing is left to the client.
    return TRUE;
}

}  // namespace pagefold
