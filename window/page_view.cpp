/*
 * Every geometry setter goes through ChangeGeometry, which ignores an unchanged value and
 * otherwise asks the host to repaint both the area the view covered before and the area it covers
 * now. Visibility, raising and a picture change only mark areas on the host; nothing is drawn
 * here.
 */
#include "window/page_view.h"

namespace pagefold {

PageView::PageView(std::string name, ViewHost& host) : Control(std::move(name)), host_(host) {
    Picture.OnChange = [this] { Repaint(); };
}

void PageView::SetLeft(int value) { ChangeGeometry(value, top_, width_, height_); }
void PageView::SetTop(int value) { ChangeGeometry(left_, value, width_, height_); }
void PageView::SetWidth(int value) { ChangeGeometry(left_, top_, value, height_); }
void PageView::SetHeight(int value) { ChangeGeometry(left_, top_, width_, value); }
void PageView::SetBounds(int left, int top, int width, int height) { ChangeGeometry(left, top, width, height); }

void PageView::ChangeGeometry(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Taken before the fields change: without the old area, a view that shrinks or moves would
    // leave its former pixels on screen.
    const Rect before = CoveredArea();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (visible_) {
        host_.InvalidateArea(before);
        host_.InvalidateArea(CoveredArea());
    }
}

void PageView::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    // Invalidated on hiding as well as showing, so the area is redrawn without the view.
    host_.InvalidateArea(CoveredArea());
}

void PageView::BringToFront() {
    if (host_.RaiseToTop(*this)) Repaint();
}

Rect PageView::CoveredArea() const { return Normalized(PictureRect()); }

void PageView::Repaint() {
    if (visible_) host_.InvalidateArea(CoveredArea());
}

}  // namespace pagefold
