// The album window on GTK: an undecorated, fixed-size toplevel that shows the
// frame the window composed and passes raw input on, in client pixels at the
// moment each event is handled.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/window_surface.h"

namespace pagefold {

class PixelSurface;

class AlbumWindow : public WindowSurface {
public:
    AlbumWindow(WindowClient& client, int clientWidth, int clientHeight, const std::string& title);
    ~AlbumWindow() override;
    AlbumWindow(const AlbumWindow&) = delete;
    AlbumWindow& operator=(const AlbumWindow&) = delete;

    // WindowSurface
    void Show(TPoint position) override;
    void MoveTo(TPoint position) override;
    void Invalidate(const TRect& area) override;
    void PaintNow() override;
    void Hide() override;
    void Close() override;

    GtkWidget* Widget() const { return window_; }
    // The area marked and not yet painted (empty: none).
    const TRect& Pending() const { return pending_; }
    // Called when Close() asks the program's loop to end.
    void (*OnClose)() = nullptr;

    // The open album windows' newest, for placing menus and boxes over it.
    static AlbumWindow* Current();
    // True while a window composes a frame for the screen: no modal loop
    // may start then.
    static bool Painting();
    TPoint Position() const { return position_; }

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

    TPoint ClientPoint(double rootX, double rootY) const;
    // Copies `area` of the composed frame onto `cr`.
    void PaintArea(cairo_t* cr, const TRect& area, const PixelSurface& frame);

    WindowClient& client_;
    GtkWidget* window_ = nullptr;
    int width_, height_;
    TPoint position_{};  // where the window was last placed
    TRect pending_{};    // marked and not yet painted
    guint paintIdle_ = 0;
    bool leftHeld_ = false;
    bool closing_ = false;
    // The composed frame as a cairo surface over its own pixels (no copy),
    // remade only when the frame's memory changes.
    cairo_surface_t* frameSurface_ = nullptr;
    const void* frameData_ = nullptr;
};

}  // namespace pagefold
