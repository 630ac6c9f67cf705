// The popup menu and its items.
#pragma once

#include <string>
#include <vector>

#include "window/component.h"

namespace pagefold {

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;
    std::string Caption;
    bool Checkable = false;
    bool Checked = false;
    TNotifyEvent OnClick;
};

class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TMenuItem*> Items;
};

}  // namespace pagefold
