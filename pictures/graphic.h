// Graphic: what a picture holder can hold (a JPEG picture, a bitmap, later a
// metafile), and Canvas: what a graphic draws itself onto (the window's
// off-screen image, or a metafile recording).
#pragma once

#include <memory>

#include "base/geometry.h"

namespace pagefold {

class Bitmap;

class Canvas {
public:
    virtual ~Canvas() = default;
    // One stretched source-copy of the whole bitmap into `dest`; a rectangle
    // with Right < Left or Bottom < Top mirrors the picture along that axis.
    virtual void StretchDraw(const Rect& dest, const Bitmap& bitmap) = 0;
};

class Graphic {
public:
    virtual ~Graphic() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True for a graphic that holds nothing at all.
    virtual bool Empty() const = 0;

    // The bitmap a draw copies, or nullptr when drawing shows nothing. A JPEG
    // picture decodes on its first need, which may raise.
    virtual const Bitmap* DrawingBitmap() = 0;

    // Draws the whole graphic stretched into `dest` (one stretched copy of
    // its bitmap; nothing for an empty one).
    void Draw(Canvas& canvas, const Rect& dest);

    // A new graphic of the same class with default settings that shares this
    // one's data (the rule by which picture holders copy).
    virtual std::unique_ptr<Graphic> NewCopy() const = 0;

    // True when a draw, as things stand, paints every pixel of its rectangle
    // (a decoded, non-empty picture).
    virtual bool Opaque() const = 0;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    Graphic& operator=(const Graphic&) = default;
};

}  // namespace pagefold
