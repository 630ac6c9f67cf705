#include "platform/gtk/album_window.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <cmath>

#include "base/trace.h"
#include "pictures/bitmap.h"
#include "pictures/pixel_surface.h"
#include "platform/gtk/desktop_zoom.h"
#include "platform/gtk/key_mapping.h"
#include "platform/gtk/modal_loop.h"

namespace pagefold {
namespace {

GtkAlbumWindow* gCurrent = nullptr;
int gPainting = 0;

// The composed frame for `area`, asked for with the painting mark set.
const PixelSurface* Compose(WindowClient& client, const Rect& area) {
    ++gPainting;
    const PixelSurface* frame = client.PaintFrame(area);
    --gPainting;
    return frame;
}

bool MapButton(guint button, MouseButton& out) {
    switch (button) {
        case 1: out = MouseButton::Left; return true;
        case 3: out = MouseButton::Right; return true;
        case 2: out = MouseButton::Middle; return true;
        default: return false;  // the wheel and extra buttons raise nothing
    }
}

guint ButtonMask(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return GDK_BUTTON1_MASK;
        case MouseButton::Middle: return GDK_BUTTON2_MASK;
        case MouseButton::Right: return GDK_BUTTON3_MASK;
    }
    return 0;
}

ShiftState Shift(guint state) {
    ShiftState shift = 0;
    if (state & GDK_SHIFT_MASK) shift |= kShiftKey;
    if (state & GDK_MOD1_MASK) shift |= kAltKey;
    if (state & GDK_CONTROL_MASK) shift |= kCtrlKey;
    if (state & GDK_BUTTON1_MASK) shift |= kLeftButton;
    if (state & GDK_BUTTON3_MASK) shift |= kRightButton;
    if (state & GDK_BUTTON2_MASK) shift |= kMiddleButton;
    return shift;
}

// `picture` fitted at its proportions into a transparent square of `size`
// pixels, centred.
GdkPixbuf* IconPicture(const Bitmap& picture, int size) {
    if (picture.Empty()) return nullptr;
    const int w = picture.Width(), h = picture.Height();
    GdkPixbuf* whole = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    if (!whole) return nullptr;
    const int stride = gdk_pixbuf_get_rowstride(whole);
    guchar* pixels = gdk_pixbuf_get_pixels(whole);
    const bool indexed = picture.BitsPerPixel() == 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = picture.Row(y);
        guchar* out = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                const ColourEntry& c = picture.Colours()[in[x]];
                out[x * 3] = c.red, out[x * 3 + 1] = c.green, out[x * 3 + 2] = c.blue;
            } else {
                out[x * 3] = in[x * 3 + 2], out[x * 3 + 1] = in[x * 3 + 1], out[x * 3 + 2] = in[x * 3];
            }
        }
    }
    const double scale = std::min(static_cast<double>(size) / w, static_cast<double>(size) / h);
    const int fw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int fh = std::max(1, static_cast<int>(std::lround(h * scale)));
    GdkPixbuf* fitted = gdk_pixbuf_scale_simple(whole, fw, fh, GDK_INTERP_HYPER);
    g_object_unref(whole);
    GdkPixbuf* square = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
    gdk_pixbuf_fill(square, 0x00000000);
    // Centred on whole pixels, so the icon stays sharp.
    const int left = (size - fw) / 2, top = (size - fh) / 2;
    gdk_pixbuf_composite(fitted, square, left, top, fw, fh, left, top, 1, 1, GDK_INTERP_NEAREST, 255);
    g_object_unref(fitted);
    return square;
}

}  // namespace

GtkAlbumWindow* GtkAlbumWindow::Current() { return gCurrent; }
bool GtkAlbumWindow::Painting() { return gPainting > 0; }

GtkAlbumWindow::GtkAlbumWindow(WindowClient& client, int clientWidth, int clientHeight, const std::string& title)
    : client_(client), width_(clientWidth), height_(clientHeight) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(window_);
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    // On a desktop at a fractional scale, larger by its zoom.
    gtk_widget_set_size_request(window_, ToScreen(clientWidth), ToScreen(clientHeight));
    gtk_window_set_default_size(GTK_WINDOW(window_), ToScreen(clientWidth), ToScreen(clientHeight));
    // The window paints every pixel itself; GTK draws no background first.
    gtk_widget_set_app_paintable(window_, TRUE);
    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_KEY_PRESS_MASK | GDK_STRUCTURE_MASK);
    gtk_widget_set_can_focus(window_, TRUE);
    g_signal_connect(window_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    // Another monitor, or another desktop setting: frames at the new scale.
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(+[](GObject* widget, GParamSpec*, gpointer self) {
                         auto* window = static_cast<GtkAlbumWindow*>(self);
                         window->client_.ScaleChanged(gtk_widget_get_scale_factor(GTK_WIDGET(widget)));
                     }),
                     this);
    gCurrent = this;
}

GtkAlbumWindow::~GtkAlbumWindow() {
    if (gCurrent == this) gCurrent = nullptr;
    if (paintIdle_) g_source_remove(paintIdle_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
}

void GtkAlbumWindow::Show(Point position) {
    // A window asked to end before it was shown never appears.
    if (ProgramEnding()) return;
    position_ = asked_ = position;
#ifdef GDK_WINDOWING_WAYLAND
    // Wayland gives a program no say in where its window goes.
    if (GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(window_))) placesItself_ = false, placementKnown_ = true;
#endif
    const Point screen = ToScreen(position);
    gtk_window_move(GTK_WINDOW(window_), screen.X, screen.Y);
    gtk_widget_show(window_);
    gtk_window_present(GTK_WINDOW(window_));
}

void GtkAlbumWindow::MoveTo(Point position) {
    if (!placesItself_) {
        // The desktop places this window: the window stays where it is, and
        // the program is told so rather than believing in a move.
        if (position.X != position_.X || position.Y != position_.Y) client_.Moved(position_);
        return;
    }
    position_ = position;
    const Point screen = ToScreen(position);
    gtk_window_move(GTK_WINDOW(window_), screen.X, screen.Y);
}

void GtkAlbumWindow::Invalidate(const Rect& area) {
    pending_ = Union(pending_, area);
    // Our own repaint, at the priority of GDK's: after input, before ticks.
    if (!paintIdle_) paintIdle_ = g_idle_add_full(GDK_PRIORITY_REDRAW, OnPaintIdle, this, nullptr);
}

gboolean GtkAlbumWindow::OnPaintIdle(gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    window->paintIdle_ = 0;
    window->PaintNow();
    return G_SOURCE_REMOVE;
}

Rect GtkAlbumWindow::ComposeMarked() {
    // Until a whole frame was composed, the image outside the marked area
    // holds nothing yet: the first composition is of the whole window.
    const Rect area = frame_ ? pending_ : Rect{0, 0, width_, height_};
    pending_ = Rect{};
    if (area.IsEmpty()) return area;
    const PixelSurface* frame = Compose(client_, area);
    if (!frame) return Rect{};  // abandoned: the screen keeps what it shows
    frame_ = frame;
    return area;
}

void GtkAlbumWindow::PaintNow() {
    if (pending_.IsEmpty()) return;
    if (!gtk_widget_get_mapped(window_)) return;  // composed in full when it first draws
    // The composed frame reaches the screen through GTK's own drawing cycle,
    // at the frame clock's next frame: a compositor that synchronises
    // frames gets each one it can show, whole. Areas marked meanwhile are
    // shown together, from the newest frame.
    const Rect area = ToScreenArea(ComposeMarked());
    if (!area.IsEmpty()) gtk_widget_queue_draw_area(window_, area.Left, area.Top, area.Width(), area.Height());
}

gboolean GtkAlbumWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    const Rect area = Intersection(FromScreenArea(Rect{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height}),
                                   Rect{0, 0, window->width_, window->height_});
    // Whatever was marked and not yet composed is composed now: the
    // screen never shows a part of the frame older than the rest. What was
    // marked outside this drawing is shown at the next frame.
    if (!window->pending_.IsEmpty() || !window->frame_) {
        const Rect marked = window->ComposeMarked();
        if (!area.ContainsRect(marked)) {
            const Rect screen = ToScreenArea(marked);
            gtk_widget_queue_draw_area(window->window_, screen.Left, screen.Top, screen.Width(), screen.Height());
        }
    }
    // The frame holds device pixels: so many for each of the window's.
    if (const PixelSurface* frame = window->frame_) {
        cairo_save(cr);
        cairo_scale(cr, DesktopZoom(), DesktopZoom());
        window->painter_.Paint(cr, area, *frame, std::max(1, frame->Width() / std::max(1, window->width_)));
        cairo_restore(cr);
    }
    return TRUE;
}

Point GtkAlbumWindow::ClientPoint(double x, double y, double rootX, double rootY) const {
    // While the program drags its own window, relative to where the window
    // is asked to be now, not where it was when the event was made: the
    // window follows the pointer exactly, however late the moves arrive.
    const double zoom = DesktopZoom();
    if (placesItself_)
        return Point{static_cast<int>(std::floor(rootX / zoom)) - position_.X,
                     static_cast<int>(std::floor(rootY / zoom)) - position_.Y};
    return Point{static_cast<int>(std::floor(x / zoom)), static_cast<int>(std::floor(y / zoom))};
}

bool GtkAlbumWindow::HandDragToDesktop(const GdkEventMotion* event) {
    if (placesItself_ || pressedButton_ == 0) return false;
    if (!gtk_drag_check_threshold(window_, static_cast<gint>(pressX_), static_cast<gint>(pressY_),
                                  static_cast<gint>(event->x_root), static_cast<gint>(event->y_root)))
        return false;
    const guint button = pressedButton_;
    pressedButton_ = 0;
    Trace(TraceTopic::Window, "drag handed to the desktop (button %u)", button);
    // The desktop moves the window by the pointer's travel from the point
    // it gives: the press, so that the spot taken stays under the pointer
    // (from this motion, the window would trail by the threshold's distance,
    // or by more when motions came faster than the window took them).
    gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(button), static_cast<gint>(pressX_),
                               static_cast<gint>(pressY_), event->time);
    // The desktop has the pointer now: a left press ends as a lost capture
    // (no click), as when any other program takes the pointer.
    if (leftHeld_) {
        leftHeld_ = false;
        client_.CaptureLost();
    }
    return true;
}

gboolean GtkAlbumWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    // GDK follows the second and third press of a quick series with events of
    // its own; the window tells double clicks itself, from the press times.
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    MouseButton button;
    if (!MapButton(event->button, button)) return TRUE;
    if (button == MouseButton::Left) window->leftHeld_ = true;
    if (window->pressedButton_ == 0) {
        window->pressedButton_ = event->button;
        window->pressX_ = event->x_root;
        window->pressY_ = event->y_root;
    }
    window->client_.MousePressed(button, window->ClientPoint(event->x, event->y, event->x_root, event->y_root),
                                 Shift(event->state | ButtonMask(button)), static_cast<int64_t>(event->time));
    return TRUE;
}

gboolean GtkAlbumWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    MouseButton button;
    if (event->button == window->pressedButton_) window->pressedButton_ = 0;
    if (!MapButton(event->button, button)) return TRUE;
    const Point client = window->ClientPoint(event->x, event->y, event->x_root, event->y_root);
    if (button == MouseButton::Left) {
        if (!window->leftHeld_) return TRUE;  // its press was taken away
        window->leftHeld_ = false;
    } else if (client.X < 0 || client.Y < 0 || client.X >= window->width_ || client.Y >= window->height_) {
        // X grabs the pointer for every button; only the left button
        // captures here, so a right or middle release over another window
        // does not arrive.
        return TRUE;
    }
    window->client_.MouseReleased(button, client, Shift(event->state & ~ButtonMask(button)));
    return TRUE;
}

gboolean GtkAlbumWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    if (window->HandDragToDesktop(event)) return TRUE;
    const Point client = window->ClientPoint(event->x, event->y, event->x_root, event->y_root);
    const bool inside = client.X >= 0 && client.Y >= 0 && client.X < window->width_ && client.Y < window->height_;
    if (!window->leftHeld_ && !inside) return TRUE;
    window->client_.MouseMoved(client, Shift(event->state));
    return TRUE;
}

gboolean GtkAlbumWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    const ShiftState shift = Shift(event->state) & (kShiftKey | kAltKey | kCtrlKey);
    // Every key reaches the window (Tab too: the window applies the focus
    // rule itself); GTK's own key handling never runs.
    window->client_.KeyPressed(KeyFor(event->keyval), shift);
    // The menu key and Shift+F10 also ask for the context menu.
    if (event->keyval == GDK_KEY_Menu || (event->keyval == GDK_KEY_F10 && shift == kShiftKey))
        window->client_.ContextMenuRequested();
    return TRUE;
}

gboolean GtkAlbumWindow::OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer self) {
    // Another window, a menu of ours or another program took the pointer
    // during a press: the window hears of it as a lost capture.
    auto* window = static_cast<GtkAlbumWindow*>(self);
    if (window->leftHeld_) {
        window->leftHeld_ = false;
        window->client_.CaptureLost();
    }
    return FALSE;
}

gboolean GtkAlbumWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    // The desktop's close request takes the road of "&Exit".
    auto* window = static_cast<GtkAlbumWindow*>(self);
    if (!window->closing_) window->client_.CloseRequested();
    return TRUE;
}

gboolean GtkAlbumWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* window = static_cast<GtkAlbumWindow*>(self);
    // Only a move by the desktop, while no button is held, is news: during a
    // drag the window system confirms earlier positions of ours late.
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window->window_));
    GdkModifierType buttons = static_cast<GdkModifierType>(0);
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
        gdk_device_get_state(pointer, gtk_widget_get_window(window->window_), nullptr, &buttons);
    const bool held = (buttons & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    if (!gtk_widget_get_mapped(window->window_)) return FALSE;
    // Where the window really is, as the window system says (GDK's
    // configure position is that of the window's frame on X11).
    int x = event->x, y = event->y;
    if (GdkWindow* shown = gtk_widget_get_window(window->window_)) gdk_window_get_origin(shown, &x, &y);
    const Point at = FromScreen(Point{x, y});
    if (!window->placementKnown_) {
        // The first place the desktop gives the window says whether it
        // honours the program's own: one that shows it elsewhere moves it
        // itself from now on.
        window->placementKnown_ = true;
        window->placesItself_ = at.X == window->asked_.X && at.Y == window->asked_.Y;
        Trace(TraceTopic::Window, "asked for (%d, %d), shown at (%d, %d): %s", window->asked_.X, window->asked_.Y, at.X,
              at.Y, window->placesItself_ ? "the program places its window" : "the desktop places the window");
    }
    if ((!held || !window->placesItself_) && (at.X != window->position_.X || at.Y != window->position_.Y)) {
        window->position_ = at;
        window->client_.Moved(at);
    }
    return FALSE;
}

void GtkAlbumWindow::SetIcon(const Bitmap& picture) {
    GdkPixbuf* square = IconPicture(picture, 256);
    if (!square) return;
    GList* icons = nullptr;
    for (int size : {16, 24, 32, 48, 64, 128})
        icons = g_list_append(icons, gdk_pixbuf_scale_simple(square, size, size, GDK_INTERP_HYPER));
    icons = g_list_append(icons, square);
    gtk_window_set_icon_list(GTK_WINDOW(window_), icons);
    g_list_free_full(icons, g_object_unref);
}

void GtkAlbumWindow::Hide() { gtk_widget_hide(window_); }

void GtkAlbumWindow::Close() {
    // The window stays until the loop ends; then the program closes it.
    closing_ = true;
    if (OnClose) OnClose();
}

}  // namespace pagefold
