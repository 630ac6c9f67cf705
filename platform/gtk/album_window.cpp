#include "platform/gtk/album_window.h"

#include <algorithm>

#include "pictures/pixel_surface.h"
#include "platform/gtk/key_mapping.h"
#include "platform/gtk/modal_loop.h"

namespace pagefold {
namespace {

AlbumWindow* gCurrent = nullptr;
int gPainting = 0;

// The composed frame for `area`, asked for with the painting mark set.
const PixelSurface* Compose(WindowClient& client, const TRect& area) {
    ++gPainting;
    const PixelSurface* frame = client.PaintFrame(area);
    --gPainting;
    return frame;
}

bool MapButton(guint button, TMouseButton& out) {
    switch (button) {
        case 1: out = TMouseButton::mbLeft; return true;
        case 3: out = TMouseButton::mbRight; return true;
        case 2: out = TMouseButton::mbMiddle; return true;
        default: return false;  // the wheel and extra buttons raise nothing
    }
}

guint ButtonMask(TMouseButton button) {
    switch (button) {
        case TMouseButton::mbLeft: return GDK_BUTTON1_MASK;
        case TMouseButton::mbMiddle: return GDK_BUTTON2_MASK;
        case TMouseButton::mbRight: return GDK_BUTTON3_MASK;
    }
    return 0;
}

TShiftState Shift(guint state) {
    TShiftState shift = 0;
    if (state & GDK_SHIFT_MASK) shift |= ssShift;
    if (state & GDK_MOD1_MASK) shift |= ssAlt;
    if (state & GDK_CONTROL_MASK) shift |= ssCtrl;
    if (state & GDK_BUTTON1_MASK) shift |= ssLeft;
    if (state & GDK_BUTTON3_MASK) shift |= ssRight;
    if (state & GDK_BUTTON2_MASK) shift |= ssMiddle;
    return shift;
}

}  // namespace

AlbumWindow* AlbumWindow::Current() { return gCurrent; }
bool AlbumWindow::Painting() { return gPainting > 0; }

AlbumWindow::AlbumWindow(WindowClient& client, int clientWidth, int clientHeight, const std::string& title)
    : client_(client), width_(clientWidth), height_(clientHeight) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(window_);
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_widget_set_size_request(window_, clientWidth, clientHeight);
    gtk_window_set_default_size(GTK_WINDOW(window_), clientWidth, clientHeight);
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
    gCurrent = this;
}

AlbumWindow::~AlbumWindow() {
    if (gCurrent == this) gCurrent = nullptr;
    if (paintIdle_) g_source_remove(paintIdle_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
    if (frameSurface_) cairo_surface_destroy(frameSurface_);
}

void AlbumWindow::Show(TPoint position) {
    // A window asked to end before it was shown never appears.
    if (ProgramEnding()) return;
    position_ = position;
    gtk_window_move(GTK_WINDOW(window_), position.X, position.Y);
    gtk_widget_show(window_);
    gtk_window_present(GTK_WINDOW(window_));
}

void AlbumWindow::MoveTo(TPoint position) {
    position_ = position;
    gtk_window_move(GTK_WINDOW(window_), position.X, position.Y);
}

void AlbumWindow::Invalidate(const TRect& area) {
    pending_ = Union(pending_, area);
    // Our own repaint, at the priority of GDK's: after input, before ticks.
    if (!paintIdle_) paintIdle_ = g_idle_add_full(GDK_PRIORITY_REDRAW, OnPaintIdle, this, nullptr);
}

gboolean AlbumWindow::OnPaintIdle(gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    window->paintIdle_ = 0;
    window->PaintNow();
    return G_SOURCE_REMOVE;
}

void AlbumWindow::PaintNow() {
    if (pending_.IsEmpty()) return;
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow || !gtk_widget_get_mapped(window_)) return;  // painted in full when it maps
    const TRect area = pending_;
    pending_ = TRect{};
    const PixelSurface* frame = Compose(client_, area);
    if (!frame) return;  // abandoned: the screen keeps what it shows
    const cairo_rectangle_int_t rect{area.Left, area.Top, area.Width(), area.Height()};
    cairo_region_t* region = cairo_region_create_rectangle(&rect);
    GdkDrawingContext* context = gdk_window_begin_draw_frame(gdkWindow, region);
    PaintArea(gdk_drawing_context_get_cairo_context(context), area, *frame);
    gdk_window_end_draw_frame(gdkWindow, context);
    cairo_region_destroy(region);
}

void AlbumWindow::PaintArea(cairo_t* cr, const TRect& area, const PixelSurface& composed) {
    const PixelSurface* frame = &composed;
    if (!frameSurface_ || frameData_ != frame->Data()) {
        if (frameSurface_) cairo_surface_destroy(frameSurface_);
        // The frame's pixels are 0xFFRRGGBB words: cairo's RGB24 as it stands.
        frameSurface_ = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(frame->Data())), CAIRO_FORMAT_RGB24,
            frame->Width(), frame->Height(), frame->Width() * 4);
        frameData_ = frame->Data();
    } else {
        cairo_surface_mark_dirty_rectangle(frameSurface_, area.Left, area.Top, area.Width(), area.Height());
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frameSurface_, 0, 0);
    cairo_rectangle(cr, area.Left, area.Top, area.Width(), area.Height());
    cairo_fill(cr);
}

gboolean AlbumWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    const TRect area{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
    if (const PixelSurface* frame = Compose(window->client_, area)) window->PaintArea(cr, area, *frame);
    return TRUE;
}

TPoint AlbumWindow::ClientPoint(double rootX, double rootY) const {
    // Relative to where the window is now, not where it was when the event
    // was made: a dragged window follows the pointer exactly.
    return TPoint{static_cast<int>(rootX) - position_.X, static_cast<int>(rootY) - position_.Y};
}

gboolean AlbumWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    // GDK follows the second and third press of a quick series with events of
    // its own; the window tells double clicks itself, from the press times.
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    TMouseButton button;
    if (!MapButton(event->button, button)) return TRUE;
    if (button == TMouseButton::mbLeft) window->leftHeld_ = true;
    window->client_.MousePressed(button, window->ClientPoint(event->x_root, event->y_root),
                                 Shift(event->state | ButtonMask(button)), static_cast<int64_t>(event->time));
    return TRUE;
}

gboolean AlbumWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    TMouseButton button;
    if (!MapButton(event->button, button)) return TRUE;
    const TPoint client = window->ClientPoint(event->x_root, event->y_root);
    if (button == TMouseButton::mbLeft) {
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

gboolean AlbumWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    const TPoint client = window->ClientPoint(event->x_root, event->y_root);
    const bool inside = client.X >= 0 && client.Y >= 0 && client.X < window->width_ && client.Y < window->height_;
    if (!window->leftHeld_ && !inside) return TRUE;
    window->client_.MouseMoved(client, Shift(event->state));
    return TRUE;
}

gboolean AlbumWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    const TShiftState shift = Shift(event->state) & (ssShift | ssAlt | ssCtrl);
    // Every key reaches the window (Tab too: the window applies the focus
    // rule itself); GTK's own key handling never runs.
    window->client_.KeyPressed(VirtualKeyFor(event->keyval), shift);
    // The menu key and Shift+F10 also ask for the context menu.
    if (event->keyval == GDK_KEY_Menu || (event->keyval == GDK_KEY_F10 && shift == ssShift))
        window->client_.ContextMenuRequested();
    return TRUE;
}

gboolean AlbumWindow::OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer self) {
    // Another window, a menu of ours or another program took the pointer
    // during a press: the window hears of it as a lost capture.
    auto* window = static_cast<AlbumWindow*>(self);
    if (window->leftHeld_) {
        window->leftHeld_ = false;
        window->client_.CaptureLost();
    }
    return FALSE;
}

gboolean AlbumWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    // The desktop's close request takes the road of "&Exit".
    auto* window = static_cast<AlbumWindow*>(self);
    if (!window->closing_) window->client_.CloseRequested();
    return TRUE;
}

gboolean AlbumWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* window = static_cast<AlbumWindow*>(self);
    // Only a move by the desktop, while no button is held, is news: during a
    // drag the window system confirms earlier positions of ours late.
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window->window_));
    GdkModifierType buttons = static_cast<GdkModifierType>(0);
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
        gdk_device_get_state(pointer, gtk_widget_get_window(window->window_), nullptr, &buttons);
    const bool held = (buttons & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    const TPoint at{event->x, event->y};
    if (!held && (at.X != window->position_.X || at.Y != window->position_.Y) && gtk_widget_get_mapped(window->window_)) {
        window->position_ = at;
        window->client_.Moved(at);
    }
    return FALSE;
}

void AlbumWindow::Hide() { gtk_widget_hide(window_); }

void AlbumWindow::Close() {
    // The window stays until the loop ends; then the program closes it.
    closing_ = true;
    if (OnClose) OnClose();
}

}  // namespace pagefold
