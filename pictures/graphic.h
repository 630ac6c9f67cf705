// TGraphic: what a picture holder can hold (a JPEG picture, a bitmap, later a
// metafile), and TCanvas: what a graphic draws itself onto (the window's
// off-screen image, or a metafile recording).
#pragma once

#include <memory>

namespace pagefold {

class TBitmap;

// A rectangle by its edges. Right < Left or Bottom < Top is allowed where a
// drawing call says so: it mirrors along that axis.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;
    // One stretched source-copy of the whole bitmap into `dest`; a negative
    // extent mirrors the picture along that axis.
    virtual void StretchDraw(const TRect& dest, const TBitmap& bitmap) = 0;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True for a graphic that holds nothing at all.
    virtual bool Empty() const = 0;

    // Draws the whole graphic stretched into `dest`. A JPEG picture decodes on
    // its first draw, which may raise.
    virtual void Draw(TCanvas& canvas, const TRect& dest) = 0;

    // A new graphic of the same class with default settings that shares this
    // one's data (the rule by which picture holders copy).
    virtual std::unique_ptr<TGraphic> NewCopy() const = 0;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = default;
    TGraphic& operator=(const TGraphic&) = default;
};

}  // namespace pagefold
