#include "window/input_router.h"

#include <cstdlib>

#include "window/component.h"
#include "window/page_view.h"
#include "window/view_stack.h"

namespace pagefold {
namespace {

TPoint Local(const TControl& control, TPoint client) {
    const TPoint origin = control.ClientOrigin();
    return TPoint{client.X - origin.X, client.Y - origin.Y};
}

void RaiseDown(TControl& receiver, TMouseButton button, TShiftState shift, TPoint client) {
    const TPoint p = Local(receiver, client);
    if (receiver.OnMouseDown) receiver.OnMouseDown(receiver, button, shift, p.X, p.Y);
}

void RaiseUp(TControl& receiver, TMouseButton button, TShiftState shift, TPoint local) {
    if (receiver.OnMouseUp) receiver.OnMouseUp(receiver, button, shift, local.X, local.Y);
}

}  // namespace

TControl& InputRouter::Receiver(TPoint client) const {
    if (captor_) return *captor_;
    if (TPageView* view = views_.HitTest(client)) return *view;
    return host_.WindowControl();
}

void InputRouter::Press(TMouseButton button, TPoint client, TShiftState shift, int64_t timeMs) {
    const TPoint window = host_.WindowPosition();
    const TPoint screen{window.X + client.X, window.Y + client.Y};
    const int distance = host_.DoubleClickDistance();
    const bool doubleClick = lastPressValid_ && lastButton_ == button &&
                             timeMs - lastTime_ <= host_.DoubleClickTime() &&
                             std::abs(screen.X - lastScreen_.X) <= distance &&
                             std::abs(screen.Y - lastScreen_.Y) <= distance;
    if (doubleClick) {
        ClearDoubleClick();  // a third press starts afresh
        shift |= ssDouble;
    } else {
        lastPressValid_ = true;
        lastButton_ = button;
        lastTime_ = timeMs;
        lastScreen_ = screen;
    }

    TControl& receiver = Receiver(client);
    if (button == TMouseButton::mbLeft) {
        captor_ = &receiver;
        clickArmed_ = !doubleClick;
    }
    RaiseDown(receiver, button, shift, client);
}

void InputRouter::Release(TMouseButton button, TPoint client, TShiftState shift) {
    TControl& receiver = Receiver(client);
    const TPoint local = Local(receiver, client);
    if (button == TMouseButton::mbLeft) {
        const bool armed = captor_ == &receiver && clickArmed_;
        captor_ = nullptr;
        clickArmed_ = false;
        if (armed && local.X >= 0 && local.X < receiver.ControlWidth() && local.Y >= 0 &&
            local.Y < receiver.ControlHeight() && receiver.OnClick) {
            receiver.OnClick(receiver);
        }
        RaiseUp(receiver, button, shift, local);
        return;
    }
    RaiseUp(receiver, button, shift, local);
    if (button == TMouseButton::mbRight) {
        // The menu belongs to the view under the release point, whoever took
        // the release.
        TPageView* view = views_.HitTest(client);
        if (view && view->PopupMenu) {
            const TPoint window = host_.WindowPosition();
            host_.ShowPopupMenu(*view->PopupMenu, TPoint{window.X + client.X, window.Y + client.Y});
        }
    }
}

void InputRouter::Move(TPoint client, TShiftState shift) {
    TControl& receiver = Receiver(client);
    const TPoint local = Local(receiver, client);
    if (receiver.OnMouseMove) receiver.OnMouseMove(receiver, shift, local.X, local.Y);
}

void InputRouter::CancelCapture() {
    TControl* captor = captor_;
    if (!captor) return;
    captor_ = nullptr;
    clickArmed_ = false;
    RaiseUp(*captor, TMouseButton::mbLeft, 0, TPoint{-1, -1});
}

bool InputRouter::Key(uint16_t key, TShiftState shift) {
    // Tab, with or without Shift, is taken by focus cycling.
    if (key == vk::Tab && (shift & (ssCtrl | ssAlt)) == 0) return false;
    host_.KeyDown(key, shift);
    return true;
}

void InputRouter::ContextMenuKey() {
    // A request without a position stands for the screen point (-1, -1).
    const TPoint window = host_.WindowPosition();
    const TPoint client{-1 - window.X, -1 - window.Y};
    TPageView* view = views_.HitTest(client);
    if (view && view->PopupMenu)
        host_.ShowPopupMenu(*view->PopupMenu, TPoint{window.X + view->Left(), window.Y + view->Top()});
}

}  // namespace pagefold
