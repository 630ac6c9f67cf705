// The popup menu and its items.
#pragma once

#include <string>
#include <vector>

#include "window/component.h"

namespace pagefold {

// A menu entry: caption, optional check state and click handler.
class MenuItem : public Component {
public:
    using Component::Component;
    std::string Caption;
    bool Checkable = false;
    bool Checked = false;
    NotifyEvent OnClick;
};

class Menu : public Component {
public:
    using Component::Component;
    // Raw pointers: destroying a Menu deletes none of its items.
    std::vector<MenuItem*> Items;
};

}  // namespace pagefold
