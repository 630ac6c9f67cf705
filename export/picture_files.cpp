#include "export/picture_files.h"

#include "base/errors.h"
#include "base/file_streams.h"
#include "pictures/bitmap.h"
#include "pictures/jpeg_image.h"
#include "pictures/metafile.h"
#include "platform/desktop.h"

namespace pagefold {
namespace {

std::string LowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// A picture file of more than a gigabyte is not one the column could show.
constexpr int64_t kMaxPictureFile = int64_t{1} << 30;

}  // namespace

std::unique_ptr<TGraphic> LoadPictureFile(const std::string& path, ImageFileReader& images) {
    const std::string extension = LowerExtension(path);
    if (extension == "jpg" || extension == "jpeg") {
        auto picture = std::make_unique<TJPEGImage>();
        picture->LoadFromBytes(ReadFileBytes(path, kMaxPictureFile));
        return picture;
    }
    if (extension == "bmp" || extension == "ico") {
        std::optional<TBitmap> bitmap = images.ReadImageFile(path);
        if (!bitmap) throw Exception("Invalid image");
        return std::make_unique<TBitmap>(std::move(*bitmap));
    }
    if (extension == "wmf" || extension == "emf") {
        const std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxPictureFile);
        int width = 0, height = 0;
        return std::make_unique<TBitmap>(ReadMetafileBitmap(bytes.data(), bytes.size(), width, height));
    }
    // The extension as it was written, in the message.
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    const std::string written =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
    throw Exception("Unknown picture file extension (." + written + ")");
}

}  // namespace pagefold
