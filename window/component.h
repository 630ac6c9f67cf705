// The building blocks of the album window: named components, controls that
// receive mouse events, and the handler types the window description binds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "base/geometry.h"
#include "platform/input.h"

namespace pagefold {

class TComponent {
public:
    explicit TComponent(std::string name) : name_(std::move(name)) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

using TNotifyEvent = std::function<void(TComponent& Sender)>;
using TMouseEvent = std::function<void(TComponent& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent& Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TComponent& Sender, uint16_t& Key, TShiftState Shift)>;

class TPopupMenu;

// Something mouse events are delivered to: a page view, or the window itself.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    // Where the control's own (0, 0) lies in window client pixels, and its
    // extent there (the width may be zero or negative for a page view).
    virtual TPoint ClientOrigin() const = 0;
    virtual int ControlWidth() const = 0;
    virtual int ControlHeight() const = 0;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TPopupMenu* PopupMenu = nullptr;
};

}  // namespace pagefold
