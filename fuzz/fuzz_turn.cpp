// The maker's way of turning a picture upright. The first byte picks what
// the rest is: a whole picture (its orientation read from it, or taken from
// the byte), or an EXIF block put into a small picture of our own. After
// each turn that succeeds, the result must read as upright and be the size
// a lossless turn of the original gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/errors.h"
#include "base/file_streams.h"
#include "fuzz/memory_file.h"
#include "pictures/jpeg_encoder.h"
#include "tools/jpeg_layout.h"
#include "tools/orientation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 24 x 20 pixels, 4:2:0, baseline: partial blocks at the right and bottom.
const Bytes& SmallPicture() {
    static const Bytes picture = [] {
        Bytes rgb(24 * 20 * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13 % 251);
        return pagefold::EncodeJpeg(rgb.data(), 24, 20, 3);
    }();
    return picture;
}

Bytes WithExifBlock(const uint8_t* block, size_t size) {
    const Bytes& picture = SmallPicture();
    Bytes out(picture.begin(), picture.begin() + 2);
    const size_t length = std::min<size_t>(size, 65533 - 6) + 6 + 2;
    out.insert(out.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    out.insert(out.end(), {'E', 'x', 'i', 'f', 0, 0});
    out.insert(out.end(), block, block + (length - 8));
    out.insert(out.end(), picture.begin() + 2, picture.end());
    return out;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const Bytes jpeg = mode & 0x80 ? WithExifBlock(data + 1, size - 1) : Bytes(data + 1, data + size);

    // The markers, as the maker and --list read them: from memory and from a file.
    const PictureMarkers markers = ReadPictureMarkers(jpeg);
    const int fd = MemoryFile(jpeg.data(), jpeg.size());
    if (fd >= 0) {
        ReadOnlyFile file(fd);
        const PictureMarkers fromFile = ReadPictureMarkers(fd, 0, static_cast<int64_t>(jpeg.size()));
        Check(fromFile.Orientation == markers.Orientation && fromFile.TakenAt == markers.TakenAt);
        try {
            const int orientation = markers.Orientation != 1 ? markers.Orientation : 2 + (mode & 0x7F) % 7;
            ReadForTurning(file, static_cast<int64_t>(jpeg.size()), orientation);
        } catch (const Exception&) {}
    }

    const int orientation = markers.Orientation != 1 ? markers.Orientation : 2 + (mode & 0x7F) % 7;
    const JpegLayout before = ReadJpegLayout(jpeg, false, 24);
    if (!before.Frame || before.TooMuchWork) return 0;
    // Keep each run small: the limits above are the maker's, not the fuzzer's.
    if (uint64_t(before.Frame->Width) * uint64_t(before.Frame->Height) > 4096 * 4096) return 0;
    UprightPicture upright;
    try {
        upright = TurnUpright(jpeg, orientation);
    } catch (const Exception&) {
        return 0;
    }
    Check(ReadOrientation(upright.Bytes) == 1);
    Check(TurnedFromOrientation(upright.Bytes) == orientation);
    const JpegLayout after = ReadJpegLayout(upright.Bytes, true);
    Check(after.Frame.has_value());
    const bool quarter = orientation >= 5;
    const int width = quarter ? before.Frame->Height : before.Frame->Width;
    const int height = quarter ? before.Frame->Width : before.Frame->Height;
    Check(after.Frame->Width == width - upright.TrimmedColumns && after.Frame->Height == height - upright.TrimmedRows);
    Check(upright.TrimmedColumns >= 0 && upright.TrimmedColumns < 32 && upright.TrimmedRows >= 0 &&
          upright.TrimmedRows < 32);
    return 0;
}
