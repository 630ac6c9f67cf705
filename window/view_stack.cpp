#include "window/view_stack.h"

#include <algorithm>

#include "window/page_view.h"

namespace pagefold {

bool ViewStack::Raise(PageView& view) {
    if (Top() == &view) return false;
    const auto it = std::find(order_.begin(), order_.end(), &view);
    if (it == order_.end()) return false;
    order_.erase(it);
    order_.push_back(&view);
    return true;
}

PageView* ViewStack::HitTest(Point client) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const PageView& view = **it;
        if (!view.Visible()) continue;
        const int x = client.X - view.Left(), y = client.Y - view.Top();
        if (x >= 0 && x < view.Width() && y >= 0 && y < view.Height()) return *it;
    }
    return nullptr;
}

}  // namespace pagefold
