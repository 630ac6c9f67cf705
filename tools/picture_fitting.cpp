/*
 * Shrinks a JPEG to fit a box. ParseFitBox turns the --fit argument into a box, FittedSize says
 * whether a picture must shrink and to what size, and FitPicture makes the smaller picture.
 * FitPicture decodes once at that target size, repacks the pixels for the encoder, encodes once,
 * and gives the result the original's markers.
 */
#include "tools/picture_fitting.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/errors.h"
#include "pictures/bitmap.h"
#include "pictures/decode_limits.h"
#include "pictures/jpeg_decoder.h"
#include "tools/jpeg_layout.h"
#include "tools/orientation.h"

namespace pagefold {
namespace {

// Only digits are taken, at most six of them, so std::stoi cannot overflow. `whole` is the full
// argument, named in each error.
int ParseEdge(const std::string& text, const std::string& whole) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError("--fit takes a size in pixels (2560) or a width and a height (2560x1440), not " + whole);
    const int value = std::stoi(text);
    if (value < 16) throw UsageError("--fit: " + whole + " is too small (16 pixels at least)");
    return value;
}

struct TurboHandle {
    void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

FitBox ParseFitBox(const std::string& text) {
    // "2560x1440" splits into 2560 and 1440. With no x, "2560" gives a 2560 x 2560 box. "2560x"
    // leaves an empty edge, which is refused.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        const int edge = ParseEdge(text, text);
        return FitBox{edge, edge};
    }
    return FitBox{ParseEdge(text.substr(0, x), text), ParseEdge(text.substr(x + 1), text)};
}

std::optional<Point> FittedSize(int width, int height, const FitBox& box) {
    // No size when the picture already fits the box or has no pixels, so nothing is shrunk.
    if (width <= 0 || height <= 0 || (width <= box.Width && height <= box.Height)) return std::nullopt;
    // The smaller scale keeps the aspect ratio: 4000 x 3000 in 2560 x 1440 scales by min(0.64,
    // 0.48) = 0.48, giving 1920 x 1440.
    const double scale = std::min(static_cast<double>(box.Width) / width, static_cast<double>(box.Height) / height);
    // The clamp keeps rounding inside the box and never below one pixel.
    const int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, box.Width);
    const int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, box.Height);
    return Point{w, h};
}

std::vector<uint8_t> FitPicture(const std::vector<uint8_t>& jpeg, Point size, const FitEncoding& encoding) {
    const JpegLayout layout = ReadJpegLayout(jpeg, true);
    if (!layout.Frame) throw Exception("its frame does not read");
    const std::vector<JpegFrame::Component>& components = layout.Frame->Components;
    const bool gray = components.size() == 1;
    // Colour at full resolution stays so; any subsampling becomes 2 x 2.
    const bool fullColour = std::all_of(components.begin(), components.end(), [&](const JpegFrame::Component& c) {
        return c.H == components.front().H && c.V == components.front().V;
    });

    // One decode: at the DCT scaling that keeps at least the fitted size,
    // then reduced by area averaging to it.
    DecodeLimits limits;
    limits.FitWidth = size.X;
    limits.FitHeight = size.Y;
    Bitmap decoded;
    DecodeJpeg(jpeg.data(), jpeg.size(), false, decoded, limits);
    const int width = decoded.Width(), height = decoded.Height();

    // Rows top first, as the encoder takes them: blue, green, red, or gray.
    const int channels = gray ? 1 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * channels);
    // An 8-bit bitmap holds palette indices, so each pixel is looked up in its colours.
    const bool indexed = decoded.BitsPerPixel() == 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = decoded.Row(y);
        uint8_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * channels;
        for (int x = 0; x < width; ++x) {
            if (indexed) {
                const ColourEntry& c = decoded.Colours()[in[x]];
                if (gray) {
                    out[x] = c.red;
                } else {
                    out[x * 3] = c.blue, out[x * 3 + 1] = c.green, out[x * 3 + 2] = c.red;
                }
            } else if (gray) {
                // A gray picture decoded at three bytes a pixel keeps the middle byte.
                out[x] = in[x * 3 + 1];
            } else {
                std::memcpy(out + x * 3, in + x * 3, 3);
            }
        }
    }
    // Drops the decoded pixels before the encoder allocates its own buffer.
    decoded = Bitmap();

    // One encode.
    const std::unique_ptr<void, TurboHandle> handle(tjInitCompress());
    if (!handle) throw Exception("the encoder cannot start");
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    // Colour with every component at the same sampling stays 4:4:4. Any mix, 4:2:2 for example, is
    // encoded 4:2:0.
    const int sampling = gray ? TJSAMP_GRAY : fullColour ? TJSAMP_444 : TJSAMP_420;
    const int failed = tjCompress2(handle.get(), pixels.data(), width, 0, height, gray ? TJPF_GRAY : TJPF_BGR, &encoded,
                                   &encodedSize, sampling, std::clamp(encoding.Quality, 1, 100), 0);
    // Takes ownership before the failure check, so the encoder's buffer is also freed when an
    // exception is thrown.
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(encoded, [](unsigned char* p) { tjFree(p); });
    if (failed) throw Exception(tjGetErrorStr2(handle.get()));
    // The new picture carries the original's EXIF (with the new size), ICC profile and comments.
    return WithMarkersOf(std::vector<uint8_t>(encoded, encoded + encodedSize), jpeg, encoding.KeepOrientation);
}

}  // namespace pagefold
