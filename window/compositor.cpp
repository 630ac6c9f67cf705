#include "window/compositor.h"

#include "pictures/pixel_surface.h"
#include "window/page_view.h"

namespace pagefold {
namespace {

// Decodes without drawing anything.
class NullCanvas : public TCanvas {
public:
    void StretchDraw(const TRect&, const TBitmap&) override {}
};

bool Drawable(const TPageView& view) {
    return view.Visible() && !view.CoveredArea().IsEmpty() && view.Picture.Graphic() != nullptr;
}

void Draw(PixelSurface& frame, TPageView& view, const TRect& client) {
    SurfaceCanvas canvas(frame, Intersection(view.CoveredArea(), client));
    view.Picture.Graphic()->Draw(canvas, view.PictureRect());
}

}  // namespace

void ComposeFrame(PixelSurface& frame, uint32_t background, const std::vector<TPageView*>& bottomToTop,
                  HiddenViews hidden) {
    const TRect client{0, 0, frame.Width(), frame.Height()};
    if (hidden == HiddenViews::Draw) {
        frame.Fill(background);
        for (TPageView* view : bottomToTop)
            if (Drawable(*view)) Draw(frame, *view, client);
        return;
    }

    NullCanvas decodeOnly;
    for (TPageView* view : bottomToTop)
        if (Drawable(*view)) view->Picture.Graphic()->Draw(decodeOnly, view->PictureRect());

    // From the top down: which views lie wholly under an opaque one above.
    std::vector<bool> skip(bottomToTop.size(), false);
    std::vector<TRect> opaqueAbove;
    for (size_t i = bottomToTop.size(); i-- > 0;) {
        const TPageView& view = *bottomToTop[i];
        if (!Drawable(view)) continue;
        const TRect area = Intersection(view.CoveredArea(), client);
        for (const TRect& cover : opaqueAbove)
            if (cover.ContainsRect(area)) skip[i] = true;
        if (!skip[i] && view.Picture.Graphic()->Opaque()) opaqueAbove.push_back(area);
    }
    bool clientCovered = false;
    for (const TRect& cover : opaqueAbove) clientCovered = clientCovered || cover.ContainsRect(client);

    if (!clientCovered) frame.Fill(background);
    for (size_t i = 0; i < bottomToTop.size(); ++i)
        if (!skip[i] && Drawable(*bottomToTop[i])) Draw(frame, *bottomToTop[i], client);
}

}  // namespace pagefold
