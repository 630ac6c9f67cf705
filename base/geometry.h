// Points and rectangles in window or screen pixels. x grows to the right,
// y downwards; a rectangle holds the pixels Left..Right-1 by Top..Bottom-1.
#pragma once

#include <algorithm>

namespace pagefold {

struct Point {
    int X = 0;
    int Y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // True when the rectangle holds no pixel (an inverted one included).
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    // True when every pixel of `inner` lies in this rectangle.
    bool ContainsRect(const Rect& inner) const {
        return inner.IsEmpty() ||
               (inner.Left >= Left && inner.Right <= Right && inner.Top >= Top && inner.Bottom <= Bottom);
    }
    bool operator==(const Rect&) const = default;
};

// The same pixels with Left <= Right and Top <= Bottom.
inline Rect Normalized(const Rect& r) {
    return Rect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                std::max(r.Top, r.Bottom)};
}

inline Rect Intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? Rect{} : r;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom)};
}

}  // namespace pagefold
