/*
 * Backs the Save All As type table. A filter index picks one row, and that row's writer puts a
 * picture on disk in one of three ways: as the stored JPEG bytes, as a bitmap file, or as a
 * metafile recorded from the decoded pixels.
 */
#include "export/export_types.h"

#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/jpeg_image.h"

namespace pagefold {
namespace {

void WriteJpeg(const JpegImage& picture, const Bitmap&, const std::string& output, const ReferenceDevice&) {
    // The stored bytes, as they are.
    JpegImage jpeg;
    jpeg.Assign(picture);
    jpeg.SaveToFile(output);
}

void WriteBitmap(const JpegImage&, const Bitmap& pixels, const std::string& output, const ReferenceDevice&) {
    SaveBitmapToFile(pixels, output);
}

void WriteMetafile(const JpegImage& picture, const Bitmap& pixels, const std::string& output,
                   const ReferenceDevice& screen) {
    Metafile metafile;
    metafile.SetWidth(picture.Width());
    metafile.SetHeight(picture.Height());
    {
        MetafileCanvas canvas(metafile, screen);
        canvas.StretchDraw(Rect{0, 0, picture.Width(), picture.Height()}, pixels);
    }
    metafile.SaveToFile(output);
}

// clang-format off
const ExportType kTypes[3] = {
    // Lower    Upper    NeedsPixels  Write
    {".jpg",    ".JPG",  false,       WriteJpeg},
    {".bmp",    ".BMP",  true,        WriteBitmap},
    {".wmf",    ".WMF",  true,        WriteMetafile},
};
// clang-format on

}  // namespace

const ExportType& ExportTypeFor(int filterIndex) {
    // Index 0, negative indexes and any other unlisted index all fall through to the metafile row.
    if (filterIndex == 1) return kTypes[0];
    if (filterIndex == 2) return kTypes[1];
    return kTypes[2];
}

}  // namespace pagefold
