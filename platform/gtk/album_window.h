// The album window on GTK: an undecorated, fixed-size toplevel that shows the
// frame the window composed and passes raw input on, in client pixels at the
// moment each event is handled.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/frame_painter.h"
#include "platform/window_surface.h"

namespace pagefold {

class PixelSurface;

class GtkAlbumWindow : public WindowSurface {
public:
    GtkAlbumWindow(WindowClient& client, int clientWidth, int clientHeight, const std::string& title);
    ~GtkAlbumWindow() override;
    GtkAlbumWindow(const GtkAlbumWindow&) = delete;
    GtkAlbumWindow& operator=(const GtkAlbumWindow&) = delete;

    // WindowSurface
    void Show(Point position) override;
    void MoveTo(Point position) override;
    void Invalidate(const Rect& area) override;
    void PaintNow() override;
    void SetIcon(const Bitmap& picture) override;
    void Hide() override;
    void Close() override;

    GtkWidget* Widget() const { return window_; }
    // The area marked and not yet painted (empty: none).
    const Rect& Pending() const { return pending_; }
    // Called when Close() asks the program's loop to end.
    void (*OnClose)() = nullptr;

    // The open album windows' newest, for placing menus and boxes over it.
    static GtkAlbumWindow* Current();
    // True while a window composes a frame for the screen: no modal loop
    // may start then.
    static bool Painting();
    Point Position() const { return position_; }
    bool PlacesItself() const { return placesItself_; }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean OnPaintIdle(gpointer self);

    // Where an event happened in client pixels: from the event itself
    // (surface-relative), or, while the program places the window itself
    // and the window may be on its way to a place asked for, from the
    // screen position less that place.
    Point ClientPoint(double x, double y, double rootX, double rootY) const;
    // A drag the desktop must carry out: handed over at the first motion
    // past the drag threshold with a button held.
    bool HandDragToDesktop(const GdkEventMotion* event);
    // Composes the marked area (the whole window the first time); returns
    // the area composed (empty: nothing, or abandoned).
    Rect ComposeMarked();

    WindowClient& client_;
    GtkWidget* window_ = nullptr;
    int width_, height_;
    Point position_{};  // where the window was last placed, or told to be
    Point asked_{};     // where Show asked for it
    // Whether the program places its window itself: X11 until the desktop
    // shows it somewhere else than asked (a compositor that ignores client
    // moves); never on Wayland. Otherwise the desktop moves it on a drag.
    bool placesItself_ = true;
    bool placementKnown_ = false;
    // The button held since a press, where it went down (0: none).
    guint pressedButton_ = 0;
    double pressX_ = 0, pressY_ = 0;
    Rect pending_{};  // marked and not yet painted
    guint paintIdle_ = 0;
    bool leftHeld_ = false;
    bool closing_ = false;
    // The newest frame the window composed (nullptr before the first).
    const PixelSurface* frame_ = nullptr;
    FramePainter painter_;
};

}  // namespace pagefold
