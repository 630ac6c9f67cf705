/*
 * Turns the window's raw mouse and key events into calls on page views or the window itself.
 * Receiver picks the target for each event: the left-button captor while one is set, else the
 * topmost view under the point, else the window. Press tracks double clicks in screen pixels and
 * starts the capture. Release ends the capture and fires OnClick only for a release inside the
 * control that took the press. A right release also opens the popup menu of the view under the
 * point.
 */
#include "window/input_router.h"

#include <cstdlib>

#include "window/component.h"
#include "window/page_view.h"
#include "window/view_stack.h"

namespace pagefold {
namespace {

Point Local(const Control& control, Point client) {
    const Point origin = control.ClientOrigin();
    return Point{client.X - origin.X, client.Y - origin.Y};
}

void RaiseDown(Control& receiver, MouseButton button, ShiftState shift, Point client) {
    const Point p = Local(receiver, client);
    if (receiver.OnMouseDown) receiver.OnMouseDown(receiver, button, shift, p.X, p.Y);
}

void RaiseUp(Control& receiver, MouseButton button, ShiftState shift, Point local) {
    if (receiver.OnMouseUp) receiver.OnMouseUp(receiver, button, shift, local.X, local.Y);
}

}  // namespace

// A set captor takes every mouse event, wherever the pointer is.
Control& InputRouter::Receiver(Point client) const {
    if (captor_) return *captor_;
    if (PageView* view = views_.HitTest(client)) return *view;
    return host_.WindowControl();
}

void InputRouter::Press(MouseButton button, Point client, ShiftState shift, int64_t timeMs) {
    const Point window = host_.WindowPosition();
    const Point screen{window.X + client.X, window.Y + client.Y};
    // Presses are compared in screen pixels, so the window's own position does not affect the
    // double-click test. The same button, within the time and within the distance on both axes, is
    // needed.
    const int distance = host_.DoubleClickDistance();
    const bool doubleClick =
        lastPressValid_ && lastButton_ == button && timeMs - lastTime_ <= host_.DoubleClickTime() &&
        std::abs(screen.X - lastScreen_.X) <= distance && std::abs(screen.Y - lastScreen_.Y) <= distance;
    if (doubleClick) {
        ClearDoubleClick();  // a third press starts afresh
        shift |= kDoubleClick;
    } else {
        lastPressValid_ = true;
        lastButton_ = button;
        lastTime_ = timeMs;
        lastScreen_ = screen;
    }

    // Receiver is asked after the double-click test; a press of another button during a left
    // capture therefore goes to the captor.
    Control& receiver = Receiver(client);
    if (button == MouseButton::Left) {
        captor_ = &receiver;
        // A double click's second press never arms a click.
        clickArmed_ = !doubleClick;
    }
    RaiseDown(receiver, button, shift, client);
}

void InputRouter::Release(MouseButton button, Point client, ShiftState shift) {
    Control& receiver = Receiver(client);
    const Point local = Local(receiver, client);
    if (button == MouseButton::Left) {
        // The capture is cleared before OnClick runs, so a handler sees no press in progress.
        // OnClick comes before OnMouseUp.
        const bool armed = captor_ == &receiver && clickArmed_;
        captor_ = nullptr;
        clickArmed_ = false;
        // The release must fall inside the receiver, in its own coordinates, for the click to
        // count.
        if (armed && local.X >= 0 && local.X < receiver.ControlWidth() && local.Y >= 0 &&
            local.Y < receiver.ControlHeight() && receiver.OnClick) {
            receiver.OnClick(receiver);
        }
        RaiseUp(receiver, button, shift, local);
        return;
    }
    RaiseUp(receiver, button, shift, local);
    if (button == MouseButton::Right) {
        // The menu belongs to the view under the release point, whoever took
        // the release.
        PageView* view = views_.HitTest(client);
        if (view && view->PopupMenu) {
            const Point window = host_.WindowPosition();
            host_.ShowPopupMenu(*view->PopupMenu, Point{window.X + client.X, window.Y + client.Y});
        }
    }
}

void InputRouter::Move(Point client, ShiftState shift) {
    Control& receiver = Receiver(client);
    const Point local = Local(receiver, client);
    if (receiver.OnMouseMove) receiver.OnMouseMove(receiver, shift, local.X, local.Y);
}

void InputRouter::CancelCapture() {
    // The captor is taken and cleared before it is told, so anything it does in OnMouseUp finds no
    // capture.
    Control* captor = captor_;
    if (!captor) return;
    captor_ = nullptr;
    clickArmed_ = false;
    RaiseUp(*captor, MouseButton::Left, 0, Point{-1, -1});
}

bool InputRouter::Key(uint16_t key, ShiftState shift) {
    // Tab, with or without Shift, is taken by focus cycling.
    if (key == key::Tab && (shift & (kCtrlKey | kAltKey)) == 0) return false;
    host_.KeyDown(key, shift);
    return true;
}

void InputRouter::ContextMenuKey() {
    // A request without a position stands for the screen point (-1, -1).
    const Point window = host_.WindowPosition();
    // Example: a window at screen (100, 50) gives client (-101, -51), which is the screen point
    // (-1, -1).
    const Point client{-1 - window.X, -1 - window.Y};
    PageView* view = views_.HitTest(client);
    if (view && view->PopupMenu)
        host_.ShowPopupMenu(*view->PopupMenu, Point{window.X + view->Left(), window.Y + view->Top()});
}

}  // namespace pagefold
