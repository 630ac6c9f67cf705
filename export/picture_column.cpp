#include "export/picture_column.h"

#include <sys/stat.h>

#include "export/picture_files.h"
#include "pictures/graphic.h"

namespace pagefold {

void PictureColumn::Reset() {
    picture_.reset();
    previewedName_.clear();
    caption_ = "(None)";
}

void PictureColumn::Select(const std::string& path) {
    if (path == previewedName_) return;
    previewedName_ = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        ShowNothing();
        return;
    }
    try {
        ++loads_;
        std::unique_ptr<TGraphic> picture = LoadPictureFile(path, images_);
        label_ = " (" + std::to_string(picture->Width()) + "x" + std::to_string(picture->Height()) + ")";
        picture_ = std::move(picture);
        previewEnabled_ = true;
        caption_.clear();
    } catch (const std::exception&) {
        ShowNothing();  // nothing is reported: the column just shows no picture
    }
}

void PictureColumn::ShowNothing() {
    label_ = "Picture:";
    previewEnabled_ = false;
    picture_.reset();
    caption_ = "(None)";
}

}  // namespace pagefold
