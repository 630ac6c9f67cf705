#include "pictures/picture.h"

namespace pagefold {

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
