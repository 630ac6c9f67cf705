// Picture files the program does not decode itself (bitmaps, icons, and
// whatever else gdk-pixbuf reads), for the save dialog's picture column.
#pragma once

#include "platform/desktop.h"

namespace pagefold {

class PixbufImageReader : public ImageFileReader {
public:
    std::optional<Bitmap> ReadImageFile(const std::string& path) override;
};

}  // namespace pagefold
