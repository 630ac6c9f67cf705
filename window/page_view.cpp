#include "window/page_view.h"

namespace pagefold {

TPageView::TPageView(std::string name, ViewHost& host) : TControl(std::move(name)), host_(host) {
    Picture.OnChange = [this] { Repaint(); };
}

void TPageView::SetLeft(int value) { ChangeGeometry(value, top_, width_, height_); }
void TPageView::SetTop(int value) { ChangeGeometry(left_, value, width_, height_); }
void TPageView::SetWidth(int value) { ChangeGeometry(left_, top_, value, height_); }
void TPageView::SetHeight(int value) { ChangeGeometry(left_, top_, width_, value); }
void TPageView::SetBounds(int left, int top, int width, int height) { ChangeGeometry(left, top, width, height); }

void TPageView::ChangeGeometry(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const TRect before = CoveredArea();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (visible_) {
        host_.InvalidateArea(before);
        host_.InvalidateArea(CoveredArea());
    }
}

void TPageView::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    host_.InvalidateArea(CoveredArea());
}

void TPageView::BringToFront() {
    if (host_.RaiseToTop(*this)) Repaint();
}

TRect TPageView::CoveredArea() const { return Normalized(PictureRect()); }

void TPageView::Repaint() {
    if (visible_) host_.InvalidateArea(CoveredArea());
}

}  // namespace pagefold
