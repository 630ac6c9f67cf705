// The window's page views from bottom to top. The order decides drawing
// (bottom first) and hit testing (top first); only raising a view to the top
// changes it.
#pragma once

#include <vector>

#include "base/geometry.h"

namespace pagefold {

class TPageView;

class ViewStack {
public:
    void Add(TPageView& view) { order_.push_back(&view); }
    const std::vector<TPageView*>& BottomToTop() const { return order_; }
    TPageView* Top() const { return order_.empty() ? nullptr : order_.back(); }
    // Moves `view` to the top, the others keeping their order. Returns false
    // when it already was on top.
    bool Raise(TPageView& view);
    // The topmost view that is visible, enabled and whose rectangle holds the
    // point (0 <= x - Left < Width, 0 <= y - Top < Height): a view of zero or
    // negative width is never hit. nullptr when none is.
    TPageView* HitTest(TPoint client) const;

private:
    std::vector<TPageView*> order_;
};

}  // namespace pagefold
