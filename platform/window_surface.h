// The album window as the platform sees it, in both directions: the surface
// the platform gives the window (show, move, invalidate, paint now, close),
// and the client the window gives the platform (raw input in client
// coordinates, the composed frame when painting).
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "platform/input.h"

namespace pagefold {

class PixelSurface;
class Bitmap;

class WindowClient {
public:
    virtual ~WindowClient() = default;

    // Raw mouse input in client pixels (outside the window too while the
    // left button is held). `shift` holds the modifier keys and the buttons
    // down before this event; `timeMs` is the platform's event time.
    virtual void MousePressed(MouseButton button, Point client, ShiftState shift, int64_t timeMs) = 0;
    virtual void MouseReleased(MouseButton button, Point client, ShiftState shift) = 0;
    virtual void MouseMoved(Point client, ShiftState shift) = 0;
    // The platform took the mouse away (a menu or dialog opened, say).
    virtual void CaptureLost() = 0;

    // Every key press, auto-repeats included, as a virtual-key code.
    virtual void KeyPressed(uint16_t key, ShiftState shift) = 0;
    // The mouse wheel turned `notches` steps: positive towards the user.
    virtual void WheelTurned(int notches) = 0;
    // The keyboard's context-menu request (menu key, Shift+F10): no position.
    virtual void ContextMenuRequested() = 0;

    // The desktop asks the window to close.
    virtual void CloseRequested() = 0;
    // The window was moved by someone else (the desktop).
    virtual void Moved(Point position) = 0;
    // The window's device scale changed (it moved to another monitor, or
    // the desktop's setting changed): frames are now `scale` device pixels
    // for each of the window's.
    virtual void ScaleChanged(int scale) = 0;

    // Asked while painting `area` (window pixels): the composed client area
    // in device pixels (up to date at least inside `area`), or nullptr when
    // this repaint was abandoned (nothing of it may reach the screen).
    virtual const PixelSurface* PaintFrame(const Rect& area) = 0;
};

class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    // Shows the window with its top-left corner at `position` (screen pixels).
    virtual void Show(Point position) = 0;
    virtual void MoveTo(Point position) = 0;
    // Marks an area for repainting; the paint comes later from the event loop.
    virtual void Invalidate(const Rect& area) = 0;
    // Runs the pending paint now, if an area is marked.
    virtual void PaintNow() = 0;
    // The window's picture on the desktop (task bar, window switcher): made
    // from `picture`, at its proportions, at every size the desktop asks for.
    virtual void SetIcon(const Bitmap& picture) = 0;
    virtual void Hide() = 0;
    // Closes the window; for the main window this asks the program's loop to
    // end (the window stays on screen until it has).
    virtual void Close() = 0;
};

}  // namespace pagefold
