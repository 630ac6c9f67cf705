// The full-screen view's window on GTK: an undecorated toplevel made full
// screen on one monitor (and placed and sized to it, for desktops without a
// window manager), showing the frame its client composed and passing keys,
// clicks and the wheel on.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/desktop.h"
#include "platform/gtk/frame_painter.h"
#include "platform/window_surface.h"

namespace pagefold {

class GtkFullScreenWindow : public WindowSurface {
public:
    GtkFullScreenWindow(WindowClient& client, const MonitorArea& monitor, const std::string& title);
    ~GtkFullScreenWindow() override;
    GtkFullScreenWindow(const GtkFullScreenWindow&) = delete;
    GtkFullScreenWindow& operator=(const GtkFullScreenWindow&) = delete;

    // WindowSurface
    void Show(Point position) override;
    void MoveTo(Point) override {}
    void Invalidate(const Rect& area) override;
    void PaintNow() override {}
    void SetIcon(const Bitmap&) override {}
    void Hide() override;
    void Close() override { Hide(); }

    GtkWidget* Widget() const { return window_; }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);

    WindowClient& client_;
    GtkWidget* window_ = nullptr;
    MonitorArea monitor_;
    FramePainter painter_;
    double scrolled_ = 0;  // smooth scrolling not yet a whole notch
};

}  // namespace pagefold
