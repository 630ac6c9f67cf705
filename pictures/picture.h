// TPicture: the holder a page view keeps its picture in. Taking a picture
// makes a new graphic of the same class, with default settings, that shares
// the source's data; the holder's owner hears of every change.
#pragma once

#include <functional>
#include <memory>

#include "pictures/graphic.h"

namespace pagefold {

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The graphic held, or none.
    TGraphic* Graphic() const { return graphic_.get(); }

    // Copy rule: frees what was held, then holds a new copy of `source`
    // sharing its data (none when `source` is null). Tells the owner.
    void Assign(const TGraphic* source);
    void Assign(const TPicture& source) { Assign(source.Graphic()); }

    // Holds `graphic` itself (the built-in pictures). Tells the owner.
    void SetGraphic(std::unique_ptr<TGraphic> graphic);

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Called after every change of the graphic held.
    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }

    std::unique_ptr<TGraphic> graphic_;
};

}  // namespace pagefold
