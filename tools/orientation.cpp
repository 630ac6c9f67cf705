#include "tools/orientation.h"

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

#include "base/errors.h"

namespace pagefold {
namespace {

// The JPEG segments before the scan data: where each begins (at its FF) and
// how long it is, marker included. Only the segment structure is read here;
// what an EXIF segment holds is libexif's to read.
struct Segment {
    size_t At;
    size_t Length;
    uint8_t Marker;
};

std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> segments;
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return segments;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;  // the scan, or the end
        const size_t length = (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]) + 2;
        if (length < 4 || at + length > jpeg.size()) break;
        segments.push_back(Segment{at, length, marker});
        at += length;
    }
    return segments;
}

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr const char* kTurnedComment = "pagefold: turned upright from orientation ";

bool IsExif(const std::vector<uint8_t>& jpeg, const Segment& segment) {
    return segment.Marker == 0xE1 && segment.Length >= 4 + sizeof kExifHeader &&
           std::memcmp(jpeg.data() + segment.At + 4, kExifHeader, sizeof kExifHeader) == 0;
}

struct ExifDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using Exif = std::unique_ptr<ExifData, ExifDeleter>;

// The EXIF data as it stands: no tag dropped, nothing added, maker notes
// left as they are.
Exif LoadExif(const uint8_t* data, size_t size) {
    Exif exif(exif_data_new());
    if (!exif) return exif;
    // None of libexif's own clean-ups (dropping tags it does not know,
    // adding or amending tags): only the one that leaves maker notes alone.
    exif_data_unset_option(exif.get(), static_cast<ExifDataOption>(0xFF));
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(exif.get(), data, static_cast<unsigned>(size));
    return exif;
}

ExifEntry* OrientationEntry(ExifData* exif) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    return entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2 ? entry
                                                                                                      : nullptr;
}

void SetShort(ExifData* exif, ExifIfd ifd, ExifTag tag, int value) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[ifd], tag);
    if (!entry || entry->size < 2) return;
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    if (entry->format == EXIF_FORMAT_SHORT) exif_set_short(entry->data, order, static_cast<ExifShort>(value));
    if (entry->format == EXIF_FORMAT_LONG && entry->size >= 4)
        exif_set_long(entry->data, order, static_cast<ExifLong>(value));
}

// The EXIF of the turned picture: orientation 1, the pixel size it now has.
std::vector<uint8_t> UprightExif(const uint8_t* data, size_t size, int width, int height) {
    Exif exif = LoadExif(data, size);
    if (!exif) throw Exception("out of memory for the picture's EXIF data");
    SetShort(exif.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION, 1);
    SetShort(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, width);
    SetShort(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, height);
    for (int attempt = 0; attempt < 2; ++attempt) {
        unsigned char* saved = nullptr;
        unsigned int savedSize = 0;
        exif_data_save_data(exif.get(), &saved, &savedSize);
        std::vector<uint8_t> blob(saved, saved + savedSize);
        free(saved);
        if (!blob.empty() && blob.size() <= 65533) return blob;
        // Too large for one segment: without its (sideways) thumbnail.
        free(exif->data);
        exif->data = nullptr;
        exif->size = 0;
    }
    throw Exception("its EXIF data does not fit a JPEG segment once rewritten");
}

struct TransformDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

int TransformFor(int orientation) {
    switch (orientation) {
        case 2: return TJXOP_HFLIP;
        case 3: return TJXOP_ROT180;
        case 4: return TJXOP_VFLIP;
        case 5: return TJXOP_TRANSPOSE;
        case 6: return TJXOP_ROT90;
        case 7: return TJXOP_TRANSVERSE;
        case 8: return TJXOP_ROT270;
        default: return TJXOP_NONE;
    }
}

}  // namespace

int ReadOrientation(const std::vector<uint8_t>& jpeg) {
    for (const Segment& segment : HeaderSegments(jpeg)) {
        if (!IsExif(jpeg, segment)) continue;
        Exif exif = LoadExif(jpeg.data() + segment.At + 4, segment.Length - 4);
        if (!exif) return 1;
        ExifEntry* entry = OrientationEntry(exif.get());
        if (!entry) return 1;
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

int TurnedFromOrientation(const std::vector<uint8_t>& jpeg) {
    const size_t prefix = std::strlen(kTurnedComment);
    for (const Segment& segment : HeaderSegments(jpeg)) {
        if (segment.Marker != 0xFE || segment.Length != 4 + prefix + 1) continue;
        const uint8_t* text = jpeg.data() + segment.At + 4;
        if (std::memcmp(text, kTurnedComment, prefix) == 0 && text[prefix] >= '2' && text[prefix] <= '8')
            return text[prefix] - '0';
    }
    return 0;
}

UprightPicture TurnUpright(const std::vector<uint8_t>& jpeg, int orientation) {
    std::unique_ptr<void, TransformDeleter> handle(tjInitTransform());
    if (!handle) throw Exception("the lossless transform cannot start");
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace) != 0)
        throw Exception(tjGetErrorStr2(handle.get()));

    tjtransform transform{};
    transform.op = TransformFor(orientation);
    // Partial blocks that would land on the top or left edge cannot be
    // turned losslessly: they are trimmed, never left as a strip.
    transform.options = TJXOPT_TRIM;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    if (tjTransform(handle.get(), jpeg.data(), jpeg.size(), 1, &output, &outputSize, &transform, 0) != 0) {
        const std::string why = tjGetErrorStr2(handle.get());
        tjFree(output);
        throw Exception(why);
    }
    std::vector<uint8_t> turned(output, output + outputSize);
    tjFree(output);

    int newWidth = 0, newHeight = 0;
    if (tjDecompressHeader3(handle.get(), turned.data(), turned.size(), &newWidth, &newHeight, &subsampling,
                            &colourspace) != 0)
        throw Exception(tjGetErrorStr2(handle.get()));
    const bool quarter = orientation >= 5;
    UprightPicture result;
    result.TrimmedColumns = (quarter ? height : width) - newWidth;
    result.TrimmedRows = (quarter ? width : height) - newHeight;

    // The markers came along as they were: the EXIF segment gets orientation
    // 1 (so that no reader turns the picture again) and the new size, and a
    // comment says it was turned.
    std::vector<uint8_t> upright = {0xFF, 0xD8};
    const std::vector<Segment> segments = HeaderSegments(turned);
    bool exifDone = false;
    for (const Segment& segment : segments) {
        if (!exifDone && IsExif(turned, segment)) {
            const std::vector<uint8_t> exif =
                UprightExif(turned.data() + segment.At + 4, segment.Length - 4, newWidth, newHeight);
            const size_t length = exif.size() + 2;
            upright.insert(upright.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
            upright.insert(upright.end(), exif.begin(), exif.end());
            exifDone = true;
            continue;
        }
        upright.insert(upright.end(), turned.begin() + static_cast<ptrdiff_t>(segment.At),
                       turned.begin() + static_cast<ptrdiff_t>(segment.At + segment.Length));
    }
    const std::string comment = kTurnedComment + std::to_string(orientation);
    const size_t commentLength = comment.size() + 2;
    upright.insert(upright.end(), {0xFF, 0xFE, static_cast<uint8_t>(commentLength >> 8), static_cast<uint8_t>(commentLength)});
    upright.insert(upright.end(), comment.begin(), comment.end());
    const size_t rest = segments.empty() ? 2 : segments.back().At + segments.back().Length;
    upright.insert(upright.end(), turned.begin() + static_cast<ptrdiff_t>(rest), turned.end());
    result.Bytes = std::move(upright);
    return result;
}

}  // namespace pagefold
