#include "window/compositor.h"

#include <algorithm>

#include "pictures/bitmap.h"
#include "pictures/resampling.h"
#include "window/page_layout.h"
#include "window/page_view.h"

namespace pagefold {
namespace {

bool Drawable(const PageView& view) {
    return view.Visible() && !view.CoveredArea().IsEmpty() && view.Picture.Held() != nullptr;
}

// For each view bottom to top: the bitmap its draw copies (decoding JPEG
// pictures on their first need), or nullptr when it draws nothing.
std::vector<const Bitmap*> BitmapsToDraw(const std::vector<PageView*>& bottomToTop) {
    std::vector<const Bitmap*> bitmaps(bottomToTop.size(), nullptr);
    for (size_t i = 0; i < bottomToTop.size(); ++i) {
        if (!Drawable(*bottomToTop[i])) continue;
        const Bitmap* bitmap = bottomToTop[i]->Picture.Held()->DrawingBitmap();
        if (bitmap && !bitmap->Empty()) bitmaps[i] = bitmap;
    }
    return bitmaps;
}

Rect Scaled(const Rect& r, int scale) { return Rect{r.Left * scale, r.Top * scale, r.Right * scale, r.Bottom * scale}; }

// Which views lie wholly under an opaque view above them (every view that
// draws a non-empty bitmap paints its whole covered area); `client` in
// device pixels.
std::vector<bool> HiddenUnderOthers(const std::vector<PageView*>& bottomToTop,
                                    const std::vector<const Bitmap*>& bitmaps, const Rect& client, bool& clientCovered,
                                    int scale = 1) {
    std::vector<bool> hidden(bottomToTop.size(), false);
    std::vector<Rect> opaqueAbove;
    for (size_t i = bottomToTop.size(); i-- > 0;) {
        if (!bitmaps[i]) continue;
        const Rect area = Intersection(Scaled(bottomToTop[i]->CoveredArea(), scale), client);
        for (const Rect& cover : opaqueAbove) hidden[i] = hidden[i] || cover.ContainsRect(area);
        if (!hidden[i]) opaqueAbove.push_back(area);
    }
    clientCovered = false;
    for (const Rect& cover : opaqueAbove) clientCovered = clientCovered || cover.ContainsRect(client);
    return hidden;
}

}  // namespace

void ComposeFrame(PixelSurface& frame, uint32_t background, const std::vector<PageView*>& bottomToTop,
                  HiddenViews hidden) {
    const Rect client{0, 0, frame.Width(), frame.Height()};
    auto draw = [&](PageView& view) {
        const Rect clip = Intersection(view.CoveredArea(), client);
        Graphic* picture = view.Picture.Held();
        if (const Bitmap* bitmap = picture->DrawingBitmap();
            bitmap && !bitmap->Empty() && DrawsThroughPage(view, *picture, *bitmap)) {
            StretchDraw(frame, clip, view.PictureRect(), PageImage(view, *picture, *bitmap));
            return;
        }
        SurfaceCanvas canvas(frame, clip);
        picture->Draw(canvas, view.PictureRect());
    };
    if (hidden == HiddenViews::Draw) {
        frame.Fill(background);
        for (PageView* view : bottomToTop)
            if (Drawable(*view)) draw(*view);
        return;
    }
    const std::vector<const Bitmap*> bitmaps = BitmapsToDraw(bottomToTop);
    bool clientCovered = false;
    const std::vector<bool> skip = HiddenUnderOthers(bottomToTop, bitmaps, client, clientCovered);
    if (!clientCovered) frame.Fill(background);
    for (size_t i = 0; i < bottomToTop.size(); ++i)
        if (bitmaps[i] && !skip[i]) draw(*bottomToTop[i]);
}

const PixelSurface& Compositor::RenditionFor(const PageView& view, const Bitmap& picture, int fromRow, int toRow,
                                             int scale) {
    Rendition& r = renditions_[&view];
    // A photograph that does not fill its page as it is: the page made once
    // for the picture, paper and picture, and folded as a whole.
    const Bitmap* source = &picture;
    if (DrawsThroughPage(view, *view.Picture.Held(), picture, scale)) {
        if (r.pagePixels != picture.PixelsId() || r.pageGeneration != picture.Generation() ||
            r.page.Width() != view.PageSize.X * scale || r.page.Height() != view.PageSize.Y * scale) {
            r.page = PageImage(view, *view.Picture.Held(), picture, scale);
            r.pagePixels = picture.PixelsId();
            r.pageGeneration = picture.Generation();
        }
        source = &r.page;
    } else if (scale > 1 && picture.Height() > view.Height() * scale &&
               picture.Width() > std::abs(view.Width()) * scale) {
        // A built-in picture larger than the view at device pixels (the
        // cover): reduced once by area to the view's height, at its own
        // proportions but never narrower than the view, then stretched as
        // it folds. At scale 1 it is picked from as it always was.
        const int height = view.Height() * scale;
        const int width = std::clamp(static_cast<int>(int64_t{picture.Width()} * height / picture.Height()),
                                     std::abs(view.Width()) * scale, picture.Width());
        if (r.pagePixels != picture.PixelsId() || r.pageGeneration != picture.Generation() ||
            r.page.Height() != height || r.page.Width() < std::abs(view.Width()) * scale) {
            r.page = Resampled(picture, width, height);
            r.pagePixels = picture.PixelsId();
            r.pageGeneration = picture.Generation();
        }
        source = &r.page;
    } else if (r.pagePixels != 0) {
        r.page = Bitmap();  // made for a picture no longer shown
        r.pagePixels = 0;
    }
    const Bitmap& bitmap = *source;
    const int width = std::abs(view.Width()) * scale, height = view.Height() * scale;
    if (r.pixels != bitmap.PixelsId() || r.generation != bitmap.Generation() || r.width != view.Width() * scale ||
        r.height != height) {
        r.image.Resize(width, height);
        r.ready.assign(static_cast<size_t>(std::max(height, 0)), false);
        r.pixels = bitmap.PixelsId();
        r.generation = bitmap.Generation();
        r.width = view.Width() * scale;
        r.height = height;
        if (bitmap.Height() <= height) {
            r.rows = Bitmap();  // picked for a picture no longer shown
            r.rowsPixels = 0;
        }
    }
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, height);
    int missing = 0;
    for (int y = fromRow; y < toRow; ++y) missing += r.ready[static_cast<size_t>(y)] ? 0 : 1;
    if (missing == 0) return r.image;

    // Most of a picture taller than the view is drawn from the rows its
    // height picks, kept while picture and height stay: a turning page
    // changes its width at every tick, and picks from these few megabytes,
    // not the picture. A few rows (the edge of a page peeping out) are
    // picked from the picture itself: the same pixels either way.
    const Bitmap* rowsSource = &bitmap;
    if (bitmap.Height() > height && 2 * missing > height) {
        if (r.rowsPixels != bitmap.PixelsId() || r.rowsGeneration != bitmap.Generation() || r.rows.Height() != height) {
            r.rows = RowsPickedFor(bitmap, height);
            r.rowsPixels = bitmap.PixelsId();
            r.rowsGeneration = bitmap.Generation();
        }
        rowsSource = &r.rows;
    }
    // The same picks as drawing straight onto the window: a mirrored view has
    // the picture's first column at its right edge.
    const Rect dest = view.Width() > 0 ? Rect{0, 0, width, height} : Rect{width, 0, 0, height};
    for (int y = fromRow; y < toRow;) {
        if (r.ready[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < toRow && !r.ready[static_cast<size_t>(end)]) r.ready[static_cast<size_t>(end++)] = true;
        StretchDraw(r.image, Rect{0, y, width, end}, dest, *rowsSource);
        y = end;
    }
    return r.image;
}

void Compositor::Prepare(const std::vector<PageView*>& bottomToTop, int scale) {
    for (PageView* view : bottomToTop) {
        if (!Drawable(*view)) continue;
        Graphic* graphic = view->Picture.Held();
        if (!graphic->Opaque()) continue;  // not decoded yet, or nothing to draw
        if (const Bitmap* bitmap = graphic->DrawingBitmap())
            RenditionFor(*view, *bitmap, 0, view->Height() * scale, scale);
    }
}

void Compositor::Compose(PixelSurface& frame, uint32_t background, const std::vector<PageView*>& bottomToTop,
                         const Rect& area, int scale) {
    const Rect clip = Intersection(Scaled(area, scale), Rect{0, 0, frame.Width(), frame.Height()});
    const std::vector<const Bitmap*> bitmaps = BitmapsToDraw(bottomToTop);
    if (clip.IsEmpty()) return;
    bool clipCovered = false;
    const std::vector<bool> skip = HiddenUnderOthers(bottomToTop, bitmaps, clip, clipCovered, scale);
    if (!clipCovered)
        for (int y = clip.Top; y < clip.Bottom; ++y)
            std::fill(frame.Row(y) + clip.Left, frame.Row(y) + clip.Right, background);

    for (size_t i = 0; i < bottomToTop.size(); ++i) {
        if (!bitmaps[i] || skip[i]) continue;
        const PageView& view = *bottomToTop[i];
        const Rect covered = Scaled(view.CoveredArea(), scale);
        const Rect part = Intersection(covered, clip);
        if (part.IsEmpty()) continue;
        const PixelSurface& image =
            RenditionFor(view, *bitmaps[i], part.Top - covered.Top, part.Bottom - covered.Top, scale);
        const size_t run = static_cast<size_t>(part.Width());
        for (int y = part.Top; y < part.Bottom; ++y) {
            const uint32_t* from = image.Row(y - covered.Top) + (part.Left - covered.Left);
            std::copy(from, from + run, frame.Row(y) + part.Left);
        }
    }
}

}  // namespace pagefold
