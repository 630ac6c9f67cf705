#include "export/picture_files.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "pictures/bitmap.h"
#include "pictures/jpeg_image.h"
#include "pictures/metafile.h"
#include "pictures/metafile_reader.h"
#include "platform/desktop.h"

namespace pagefold {
namespace {

// A picture file of more than a gigabyte is not one the column could show.
constexpr int64_t kMaxPictureFile = int64_t{1} << 30;

}  // namespace

std::unique_ptr<Graphic> LoadPictureFile(const std::string& path, ImageFileReader& images) {
    const std::string extension = LowerExtensionOf(path);
    if (extension == "jpg" || extension == "jpeg") {
        auto picture = std::make_unique<JpegImage>();
        picture->LoadFromBytes(ReadFileBytes(path, kMaxPictureFile));
        return picture;
    }
    if (extension == "bmp" || extension == "ico") {
        std::optional<Bitmap> bitmap = images.ReadImageFile(path);
        if (!bitmap) throw Exception("Invalid image");
        return std::make_unique<Bitmap>(std::move(*bitmap));
    }
    if (extension == "wmf" || extension == "emf") {
        const std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxPictureFile);
        int width = 0, height = 0;
        return std::make_unique<Bitmap>(ReadMetafileBitmap(bytes.data(), bytes.size(), width, height));
    }
    // The extension as it was written, in the message.
    throw Exception("Unknown picture file extension (." + ExtensionOf(path) + ")");
}

}  // namespace pagefold
