// Arbitrary bytes as a picture file the save dialog's column loads: the first
// byte picks the extension (JPEG, bitmap, icon, metafiles, other); the
// metafile reader and the bitmap reader are ours, the picture is then drawn
// by the scaled fit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/errors.h"
#include "base/file_streams.h"
#include "export/picture_files.h"
#include "pictures/bitmap_file.h"
#include "pictures/graphic.h"
#include "pictures/pixel_surface.h"
#include "platform/desktop.h"

namespace {

struct BitmapFiles : pagefold::ImageFileReader {
    std::optional<pagefold::Bitmap> ReadImageFile(const std::string& path) override {
        try {
            const std::vector<uint8_t> bytes = pagefold::ReadFileBytes(path, 1 << 20);
            return pagefold::DecodeBitmapFile(bytes.data(), bytes.size());
        } catch (const pagefold::Exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    if (size < 1) return 0;
    static const char* const kExtensions[] = {".jpg", ".JPEG", ".bmp", ".ico", ".wmf", ".EMF", ".txt", ""};
    const std::string path = "/tmp/pagefold-fuzz-" + std::to_string(::getpid()) + kExtensions[data[0] % 8];
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    BitmapFiles images;
    try {
        std::unique_ptr<Graphic> picture = LoadPictureFile(path, images);
        PixelSurface surface(50, 40);
        SurfaceCanvas canvas(surface, Rect{0, 0, 50, 40});
        picture->Draw(canvas, Rect{0, 0, 50, 40});
    } catch (const Exception&) {}
    std::remove(path.c_str());
    return 0;
}
