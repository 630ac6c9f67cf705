#include "pictures/picture.h"

#include "pictures/bitmap.h"

namespace pagefold {

void TGraphic::Draw(TCanvas& canvas, const TRect& dest) {
    const TBitmap* bitmap = DrawingBitmap();
    if (bitmap && !bitmap->Empty()) canvas.StretchDraw(dest, *bitmap);
}

void TPicture::Assign(const TGraphic* source) {
    std::unique_ptr<TGraphic> copy = source ? source->NewCopy() : nullptr;
    graphic_ = std::move(copy);
    Changed();
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    Changed();
}

}  // namespace pagefold
