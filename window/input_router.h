// Routes the window's raw mouse and key input to its page views: hit testing
// from the top, capture by the left button, the click rule, double clicks,
// the popup menu after a right release, and which keys reach the window.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "platform/input.h"

namespace pagefold {

class Control;
class Menu;
class ViewStack;

// What the router needs from the window.
class RouterHost {
public:
    virtual ~RouterHost() = default;
    // The window itself, which receives what no page view takes.
    virtual Control& WindowControl() = 0;
    // The window's top-left corner in screen pixels.
    virtual Point WindowPosition() const = 0;
    virtual int DoubleClickTime() const = 0;
    virtual int DoubleClickDistance() const = 0;
    // Opens `menu` at a screen point (modal) and runs the chosen command.
    virtual void ShowPopupMenu(Menu& menu, Point screen) = 0;
    // The window's OnKeyDown.
    virtual void KeyDown(uint16_t& key, ShiftState shift) = 0;
};

class InputRouter {
public:
    InputRouter(RouterHost& host, const ViewStack& views) : host_(host), views_(views) {}

    // `shift` carries the modifier keys and the buttons held after the event.
    void Press(MouseButton button, Point client, ShiftState shift, int64_t timeMs);
    void Release(MouseButton button, Point client, ShiftState shift);
    void Move(Point client, ShiftState shift);
    // Ends a left-button capture: the captor receives a left release at
    // (-1, -1), which never clicks. Nothing happens without a capture.
    void CancelCapture();
    // Returns false when the key was taken before reaching the window.
    bool Key(uint16_t key, ShiftState shift);
    void ContextMenuKey();

    Control* Captor() const { return captor_; }

private:
    Control& Receiver(Point client) const;
    void ClearDoubleClick() { lastPressValid_ = false; }

    RouterHost& host_;
    const ViewStack& views_;

    Control* captor_ = nullptr;  // set while a left press is in progress
    bool clickArmed_ = false;

    // The last press that could start a double click, in screen pixels.
    bool lastPressValid_ = false;
    MouseButton lastButton_ = MouseButton::Left;
    int64_t lastTime_ = 0;
    Point lastScreen_;
};

}  // namespace pagefold
