/*
 * Keeps page-view pointers from bottom to top: raising erases a view and appends it again, and hit
 * testing walks from the end.
 */
#include "window/view_stack.h"

#include <algorithm>

#include "window/page_view.h"

namespace pagefold {

bool ViewStack::Raise(PageView& view) {
    if (Top() == &view) return false;
    const auto it = std::find(order_.begin(), order_.end(), &view);
    // A view that was never added also gives false.
    if (it == order_.end()) return false;
    order_.erase(it);
    order_.push_back(&view);
    return true;
}

PageView* ViewStack::HitTest(Point client) const {
    // The topmost visible view under the point.
    const auto hit = std::find_if(order_.rbegin(), order_.rend(), [client](const PageView* view) {
        // The point is made relative to the view's top-left corner.
        const int x = client.X - view->Left(), y = client.Y - view->Top();
        return view->Visible() && x >= 0 && x < view->Width() && y >= 0 && y < view->Height();
    });
    return hit != order_.rend() ? *hit : nullptr;
}

}  // namespace pagefold
