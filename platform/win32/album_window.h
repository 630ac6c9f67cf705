// The album window on Windows: a WS_POPUP window of a fixed client size that
// shows the frame the window composed (WM_PAINT, StretchDIBits) and passes
// raw input on in client pixels. The full-screen view is the same window
// covering one monitor, above the others.
#pragma once

#include <windows.h>

#include <string>

#include "platform/desktop.h"
#include "platform/window_surface.h"

namespace pagefold {

class Win32AlbumWindow : public WindowSurface {
public:
    // The album window: `clientWidth` x `clientHeight` in the album's units
    // (device pixels at 96 dpi, more on a screen at a higher scale).
    Win32AlbumWindow(WindowClient& client, int clientWidth, int clientHeight, const std::string& title);
    // The full-screen view over `monitor`, owned by the album window.
    Win32AlbumWindow(WindowClient& client, const MonitorArea& monitor, const std::string& title);
    ~Win32AlbumWindow() override;
    Win32AlbumWindow(const Win32AlbumWindow&) = delete;
    Win32AlbumWindow& operator=(const Win32AlbumWindow&) = delete;

    // WindowSurface
    void Show(Point position) override;
    void MoveTo(Point position) override;
    void Invalidate(const Rect& area) override;
    void PaintNow() override;
    void SetIcon(const Bitmap& picture) override;
    void Hide() override;
    void Close() override;

    HWND Handle() const { return window_; }
    // Called when the album window's Close() asks the program's loop to end.
    void (*OnClose)() = nullptr;

    // The album window, for owning menus, boxes and dialogs (nullptr: none).
    static Win32AlbumWindow* Current();
    // True while a window composes a frame for the screen.
    static bool Painting();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void Paint();
    void Button(MouseButton button, bool down, LPARAM l, WPARAM w);
    // Device pixels for each of the album's: dpi / 96.
    double Zoom() const { return dpi_ / 96.0; }
    Point ToClient(LPARAM l) const;

    WindowClient& client_;
    HWND window_ = nullptr;
    bool fullScreen_;
    int width_, height_;  // the client area in the album's units
    UINT dpi_ = 96;
    Point position_{};  // where the window is, in the album's units
    bool releasingCapture_ = false;
    HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
};

}  // namespace pagefold
