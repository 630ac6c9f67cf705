/*
 * Draws a graphic through its bitmap, and gives the holder its two ways of taking a graphic, each
 * followed by a change notice.
 */
#include "pictures/picture.h"

#include "pictures/bitmap.h"

namespace pagefold {

void Graphic::Draw(Canvas& canvas, const Rect& dest) {
    const Bitmap* bitmap = DrawingBitmap();
    if (bitmap && !bitmap->Empty()) canvas.StretchDraw(dest, *bitmap);
}

void PictureHolder::Assign(const Graphic* source) {
    // The copy is made before the old graphic is freed, so assigning the holder its own graphic
    // still works.
    std::unique_ptr<Graphic> copy = source ? source->NewCopy() : nullptr;
    graphic_ = std::move(copy);
    Changed();
}

void PictureHolder::SetGraphic(std::unique_ptr<Graphic> graphic) {
    graphic_ = std::move(graphic);
    Changed();
}

}  // namespace pagefold
