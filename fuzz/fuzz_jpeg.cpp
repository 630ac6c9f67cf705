// Arbitrary bytes as an album picture: loaded, decoded (24-bit, or 8-bit when
// the first byte says so), and drawn stretched and mirrored.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/errors.h"
#include "pictures/jpeg_image.h"
#include "pictures/pixel_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    if (size < 1) return 0;
    JpegImage picture;
    picture.PixelFormat = (data[0] & 1) ? JpegPixelFormat::EightBit : JpegPixelFormat::TrueColour;
    try {
        picture.LoadFromBytes(std::vector<uint8_t>(data + 1, data + size));
    } catch (const Exception&) {
        return 0;
    }
    try {
        picture.Decoded();
    } catch (const Exception&) {}
    PixelSurface surface(40, 30);
    SurfaceCanvas canvas(surface, Rect{0, 0, 40, 30});
    picture.Draw(canvas, Rect{0, 0, 40, 30});
    picture.Draw(canvas, Rect{35, 25, 3, 2});
    return 0;
}
