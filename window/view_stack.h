// The window's page views from bottom to top. The order decides drawing
// (bottom first) and hit testing (top first); only raising a view to the top
// changes it.
#pragma once

#include <vector>

#include "base/geometry.h"

namespace pagefold {

class PageView;

class ViewStack {
public:
    void Add(PageView& view) { order_.push_back(&view); }
    const std::vector<PageView*>& BottomToTop() const { return order_; }
    PageView* Top() const { return order_.empty() ? nullptr : order_.back(); }
    // Moves `view` to the top, the others keeping their order. Returns false
    // when it already was on top.
    bool Raise(PageView& view);
    // The topmost view that is visible, enabled and whose rectangle holds the
    // point (0 <= x - Left < Width, 0 <= y - Top < Height): a view of zero or
    // negative width is never hit. nullptr when none is.
    PageView* HitTest(Point client) const;

private:
    std::vector<PageView*> order_;
};

}  // namespace pagefold
