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

class Component {
public:
    explicit Component(std::string name) : name_(std::move(name)) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

using NotifyEvent = std::function<void(Component& Sender)>;
using MouseEvent = std::function<void(Component& Sender, MouseButton Button, ShiftState Shift, int X, int Y)>;
using MouseMoveEvent = std::function<void(Component& Sender, ShiftState Shift, int X, int Y)>;
using KeyEvent = std::function<void(Component& Sender, uint16_t& Key, ShiftState Shift)>;

class Menu;

// Something mouse events are delivered to: a page view, or the window itself.
class Control : public Component {
public:
    using Component::Component;

    // Where the control's own (0, 0) lies in window client pixels, and its
    // extent there (the width may be zero or negative for a page view).
    virtual Point ClientOrigin() const = 0;
    virtual int ControlWidth() const = 0;
    virtual int ControlHeight() const = 0;

    NotifyEvent OnClick;
    MouseEvent OnMouseDown;
    MouseMoveEvent OnMouseMove;
    MouseEvent OnMouseUp;
    Menu* PopupMenu = nullptr;
};

}  // namespace pagefold
