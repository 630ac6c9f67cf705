// The three types Save All As writes, as one table: the extension each tests
// for (in its two spellings) and appends, and how a picture is written as it.
#pragma once

#include <string>

#include "pictures/metafile.h"

namespace pagefold {

class Bitmap;
class JpegImage;

struct ExportType {
    const char* Lower;  // ".jpg"
    const char* Upper;  // ".JPG"
    bool NeedsPixels;   // false: the stored bytes are written as they are
    // Writes `picture` (decoded into `pixels`) to `output`; `screen` is the
    // reference device a metafile is recorded for.
    void (*Write)(const JpegImage& picture, const Bitmap& pixels, const std::string& output,
                  const ReferenceDevice& screen);
};

// The type of the save dialog's filter `filterIndex`: 1 JPEG (the stored
// bytes), 2 Windows bitmap, anything else metafile.
const ExportType& ExportTypeFor(int filterIndex);

}  // namespace pagefold
