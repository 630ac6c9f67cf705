// PageView: a windowless picture area of the album window. Setting a
// property to a different value marks what must be repainted; the window
// composes all views later, in one frame.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/picture.h"
#include "window/component.h"

namespace pagefold {

class PageView;

// What a page view needs from the window it lies on.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void InvalidateArea(const Rect& area) = 0;
    // Raises `view` to the top of the stacking order; returns false when it
    // already was on top.
    virtual bool RaiseToTop(PageView& view) = 0;
};

class PageView : public Control {
public:
    PageView(std::string name, ViewHost& host);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Visible() const { return visible_; }

    void SetLeft(int value);
    void SetTop(int value);
    // Zero and negative widths are stored as given: a negative width lies to
    // the left of Left and is drawn mirrored.
    void SetWidth(int value);
    void SetHeight(int value);
    void SetBounds(int left, int top, int width, int height);
    void SetVisible(bool value);
    void BringToFront();

    // The window pixels the view occupies: empty for width 0.
    Rect CoveredArea() const;
    // The rectangle the picture is stretched onto, (Left, Top) to
    // (Left + Width, Top + Height); inverted for a negative width.
    Rect PictureRect() const { return Rect{left_, top_, left_ + width_, top_ + height_}; }

    Point ClientOrigin() const override { return Point{left_, top_}; }
    int ControlWidth() const override { return width_; }
    int ControlHeight() const override { return height_; }

    // Stretched onto PictureRect(), unless the view is a page (PageSize not
    // empty): the picture then lies on a page of that size at its own
    // proportions, the rest of the page paper, and the page is what is
    // stretched onto PictureRect() (folded, in a turn).
    PictureHolder Picture;
    Point PageSize;
    // Which of the album's pictures the view shows (-1: none of them).
    int32_t AlbumPicture = -1;

private:
    void ChangeGeometry(int left, int top, int width, int height);
    void Repaint();

    ViewHost& host_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
};

}  // namespace pagefold
