// PictureHolder: the holder a page view keeps its picture in. Taking a picture
// makes a new graphic of the same class, with default settings, that shares
// the source's data; the holder's owner hears of every change.
#pragma once

#include <functional>
#include <memory>

#include "pictures/graphic.h"

namespace pagefold {

class PictureHolder {
public:
    PictureHolder() = default;
    PictureHolder(const PictureHolder&) = delete;
    PictureHolder& operator=(const PictureHolder&) = delete;

    // The graphic held, or none.
    Graphic* Held() const { return graphic_.get(); }

    // Copy rule: frees what was held, then holds a new copy of `source`
    // sharing its data (none when `source` is null). Tells the owner.
    void Assign(const Graphic* source);
    void Assign(const PictureHolder& source) { Assign(source.Held()); }

    // Holds `graphic` itself (the built-in pictures). Tells the owner.
    void SetGraphic(std::unique_ptr<Graphic> graphic);

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Called after every change of the graphic held.
    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }

    std::unique_ptr<Graphic> graphic_;
};

}  // namespace pagefold
