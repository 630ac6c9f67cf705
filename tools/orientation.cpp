#include "tools/orientation.h"

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <cstring>
#include <functional>
#include <memory>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/file_streams.h"
#include "pictures/bitmap.h"
#include "pictures/decode_limits.h"
#include "pictures/jpeg_decoder.h"
#include "tools/jpeg_layout.h"

namespace pagefold {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr const char* kTurnedComment = "pagefold: turned upright from orientation ";

bool IsExif(const Bytes& segment) {
    return segment.size() >= 4 + sizeof kExifHeader && segment[1] == 0xE1 &&
           std::memcmp(segment.data() + 4, kExifHeader, sizeof kExifHeader) == 0;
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
    exif_data_unset_option(exif.get(), static_cast<ExifDataOption>(0xFF));
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(exif.get(), data, static_cast<unsigned>(size));
    return exif;
}

int OrientationOf(ExifData* exif) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    return value >= 1 && value <= 8 ? value : 1;
}

std::string TakenAtOf(ExifData* exif) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || entry->size < 19) return "";
    std::string taken(reinterpret_cast<const char*>(entry->data), 19);
    // "0000:00:00 00:00:00" and blanks stand for no time.
    return taken[0] >= '1' && taken[0] <= '9' ? taken : "";
}

// The markers of a picture whose header segments are `layout`'s, each
// segment's bytes fetched by `read`.
PictureMarkers MarkersOf(const JpegLayout& layout, const std::function<Bytes(const JpegSegment&)>& read) {
    PictureMarkers markers;
    bool exifSeen = false;
    const size_t prefix = std::strlen(kTurnedComment);
    for (const JpegSegment& segment : layout.Header) {
        if (segment.Marker == 0xE1 && !exifSeen) {
            const Bytes bytes = read(segment);
            if (!IsExif(bytes)) continue;
            exifSeen = true;
            if (Exif exif = LoadExif(bytes.data() + 4, bytes.size() - 4)) {
                markers.Orientation = OrientationOf(exif.get());
                markers.TakenAt = TakenAtOf(exif.get());
            }
        } else if (segment.Marker == 0xFE && segment.Length == static_cast<int64_t>(4 + prefix + 1)) {
            const Bytes bytes = read(segment);
            const uint8_t* text = bytes.data() + 4;
            if (bytes.size() == 4 + prefix + 1 && std::memcmp(text, kTurnedComment, prefix) == 0 &&
                text[prefix] >= '2' && text[prefix] <= '8')
                markers.TurnedFrom = text[prefix] - '0';
        }
    }
    return markers;
}

Bytes SegmentOf(const Bytes& jpeg, const JpegSegment& segment) {
    return Bytes(jpeg.begin() + segment.At, jpeg.begin() + segment.At + segment.Length);
}

// --- EXIF values set in place --------------------------------------------------------

// Sets, inside an EXIF segment's TIFF data, the orientation to 1 and the
// pixel dimensions to the turned picture's, each where it stands: nothing
// else of the block moves or changes, so it fits its segment as before.
// True when the orientation was found and set.
class TiffInPlace {
public:
    explicit TiffInPlace(uint8_t* tiff, size_t size) : tiff_(tiff), size_(size) {
        if (size_ >= 8 && tiff_[0] == 'I' && tiff_[1] == 'I')
            little_ = true;
        else if (size_ >= 8 && tiff_[0] == 'M' && tiff_[1] == 'M')
            little_ = false;
        else
            size_ = 0;  // no TIFF header: nothing is read
    }

    // Sets the size, and the orientation to 1 unless `keepOrientation`;
    // true when the orientation reads 1 now or was kept.
    bool SetUpright(int width, int height, bool keepOrientation = false) {
        if (size_ == 0 || Get(2, 2) != 42) return false;
        const uint64_t ifd0 = Get(4, 4);
        bool oriented = false;
        uint64_t exifIfd = 0;
        ForEachEntry(ifd0, [&](uint64_t entry, unsigned tag, unsigned type, uint64_t count) {
            if (tag == 0x0112 && type == 3 && count == 1) {
                if (!keepOrientation) Put(entry + 8, 2, 1);
                oriented = true;
            }
            if (tag == 0x8769 && (type == 4 || type == 13) && count == 1) exifIfd = Get(entry + 8, 4);
        });
        if (exifIfd)
            ForEachEntry(exifIfd, [&](uint64_t entry, unsigned tag, unsigned type, uint64_t count) {
                if ((tag != 0xA002 && tag != 0xA003) || count != 1) return;
                const int value = tag == 0xA002 ? width : height;
                if (type == 3 && value <= 0xFFFF) Put(entry + 8, 2, static_cast<uint32_t>(value));
                if (type == 4) Put(entry + 8, 4, static_cast<uint32_t>(value));
            });
        return oriented;
    }

private:
    bool Fits(uint64_t at, uint64_t length) const { return at <= size_ && length <= size_ - at; }

    uint64_t Get(uint64_t at, int length) const {
        if (!Fits(at, static_cast<uint64_t>(length))) return 0;
        uint64_t value = 0;
        for (int i = 0; i < length; ++i) {
            const uint8_t byte = tiff_[at + static_cast<uint64_t>(little_ ? length - 1 - i : i)];
            value = value << 8 | byte;
        }
        return value;
    }

    void Put(uint64_t at, int length, uint32_t value) {
        if (!Fits(at, static_cast<uint64_t>(length))) return;
        for (int i = 0; i < length; ++i) {
            const int shift = 8 * (little_ ? i : length - 1 - i);
            tiff_[at + static_cast<uint64_t>(i)] = static_cast<uint8_t>(value >> shift);
        }
    }

    void ForEachEntry(uint64_t ifd, const std::function<void(uint64_t, unsigned, unsigned, uint64_t)>& each) {
        if (!Fits(ifd, 2)) return;
        const uint64_t count = Get(ifd, 2);
        for (uint64_t i = 0; i < count && Fits(ifd + 2 + 12 * i, 12); ++i) {
            const uint64_t entry = ifd + 2 + 12 * i;
            each(entry, static_cast<unsigned>(Get(entry, 2)), static_cast<unsigned>(Get(entry + 2, 2)),
                 Get(entry + 4, 4));
        }
    }

    uint8_t* tiff_;
    size_t size_;
    bool little_ = true;
};

// --- Putting a turned picture together -------------------------------------------------

// The picture `image` with the markers it should carry: its own header
// segments, except that the EXIF one gets orientation 1 and `image`'s size
// (set in place), and those of `markers` in place of its APPn and comment
// segments when given (a picture encoded again carries the original's).
// `comment`, when not empty, is added as a comment segment.
Bytes WithMarkers(const Bytes& image, const Bytes* markers, const std::string& comment, bool keepOrientation = false) {
    const JpegLayout own = ReadJpegLayout(image, true);
    if (!own.Frame) throw Exception("the turned picture's frame does not read");
    const int width = own.Frame->Width, height = own.Frame->Height;
    const auto isMarkerSegment = [](uint8_t marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE; };

    Bytes upright = {0xFF, 0xD8};
    bool oriented = false;
    const auto add = [&](Bytes segment) {
        if (!oriented && IsExif(segment)) {
            TiffInPlace tiff(segment.data() + 4 + sizeof kExifHeader, segment.size() - 4 - sizeof kExifHeader);
            oriented = tiff.SetUpright(width, height, keepOrientation);
        }
        upright.insert(upright.end(), segment.begin(), segment.end());
    };
    if (markers) {
        // The original's markers, but for JFIF's and Adobe's, which say how
        // the original was encoded, not the new picture.
        const JpegLayout original = ReadJpegLayout(*markers, true);
        for (const JpegSegment& segment : original.Header)
            if (isMarkerSegment(segment.Marker) && segment.Marker != 0xE0 && segment.Marker != 0xEE)
                add(SegmentOf(*markers, segment));
    }
    for (const JpegSegment& segment : own.Header)
        if (!markers || !isMarkerSegment(segment.Marker) || segment.Marker == 0xE0 || segment.Marker == 0xEE)
            add(SegmentOf(image, segment));
    if (!comment.empty()) {
        const size_t commentLength = comment.size() + 2;
        upright.insert(upright.end(),
                       {0xFF, 0xFE, static_cast<uint8_t>(commentLength >> 8), static_cast<uint8_t>(commentLength)});
        upright.insert(upright.end(), comment.begin(), comment.end());
    }
    const int64_t rest = own.Header.empty() ? 2 : own.Header.back().At + own.Header.back().Length;
    upright.insert(upright.end(), image.begin() + rest, image.end());
    // No reader may turn it a second time: the orientation must read 1 now.
    if (!keepOrientation && ReadOrientation(upright) != 1)
        throw Exception("its EXIF orientation cannot be set to 1 where it stands");
    return upright;
}

// The turned picture, saying in a comment what it was turned from.
Bytes Upright(const Bytes& image, const Bytes* markers, int orientation) {
    return WithMarkers(image, markers, kTurnedComment + std::to_string(orientation));
}

struct TransformDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TransformDeleter>;

struct TurboBuffer {
    unsigned char* Data = nullptr;
    unsigned long Size = 0;
    ~TurboBuffer() { tjFree(Data); }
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

// Whether the turn moves the stored picture's right edge (its columns'
// partial block) or bottom edge (its rows') to the top or left, where a
// lossless turn must trim it.
bool TrimsColumns(int orientation) {
    return orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
}
bool TrimsRows(int orientation) { return orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7; }

// Where stored pixel (x, y) of a w x h picture goes in the upright one.
std::pair<int, int> UprightPosition(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
        case 2: return {w - 1 - x, y};
        case 3: return {w - 1 - x, h - 1 - y};
        case 4: return {x, h - 1 - y};
        case 5: return {y, x};
        case 6: return {h - 1 - y, x};
        case 7: return {h - 1 - y, w - 1 - x};
        case 8: return {y, w - 1 - x};
        default: return {x, y};
    }
}

// A picture too small for a lossless turn: decoded as the viewer decodes
// it, turned pixel by pixel, and encoded again at a high quality without
// colour subsampling (it is a few blocks at most).
UprightPicture Reencoded(const Bytes& jpeg, int orientation) {
    Bitmap stored;
    DecodeJpeg(jpeg.data(), jpeg.size(), false, stored);
    const bool gray = stored.BitsPerPixel() == 8;
    const int channels = gray ? 1 : 3;
    const int w = stored.Width(), h = stored.Height();
    const int uw = orientation >= 5 ? h : w, uh = orientation >= 5 ? w : h;
    Bytes pixels(static_cast<size_t>(uw) * static_cast<size_t>(uh) * static_cast<size_t>(channels));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto [ux, uy] = UprightPosition(orientation, x, y, w, h);
            const uint8_t* from = stored.Row(y) + x * channels;
            uint8_t* to = &pixels[(static_cast<size_t>(uy) * static_cast<size_t>(uw) + static_cast<size_t>(ux)) *
                                  static_cast<size_t>(channels)];
            if (gray)
                to[0] = stored.Colours()[from[0]].red;
            else
                std::memcpy(to, from, 3);
        }
    TurboJpeg handle(tjInitCompress());
    if (!handle) throw Exception("the encoder cannot start");
    TurboBuffer encoded;
    if (tjCompress2(handle.get(), pixels.data(), uw, 0, uh, gray ? TJPF_GRAY : TJPF_BGR, &encoded.Data, &encoded.Size,
                    gray ? TJSAMP_GRAY : TJSAMP_444, 95, 0) != 0)
        throw Exception(tjGetErrorStr2(handle.get()));
    UprightPicture result;
    result.Bytes = Upright(Bytes(encoded.Data, encoded.Data + encoded.Size), &jpeg, orientation);
    result.Reencoded = true;
    return result;
}

}  // namespace

PictureMarkers ReadPictureMarkers(int fd, int64_t start, int64_t span) {
    const JpegLayout layout = ReadJpegLayout(fd, start, span, true);
    return MarkersOf(layout, [&](const JpegSegment& segment) {
        Bytes bytes(static_cast<size_t>(segment.Length));
        if (!ReadFullyAt(fd, bytes.data(), bytes.size(), start + segment.At)) bytes.clear();
        return bytes;
    });
}

PictureMarkers ReadPictureMarkers(const Bytes& jpeg) {
    return MarkersOf(ReadJpegLayout(jpeg, true), [&](const JpegSegment& segment) { return SegmentOf(jpeg, segment); });
}

int ReadOrientation(const Bytes& jpeg) { return ReadPictureMarkers(jpeg).Orientation; }
int TurnedFromOrientation(const Bytes& jpeg) { return ReadPictureMarkers(jpeg).TurnedFrom; }

Bytes ReadForTurning(ReadOnlyFile& file, int64_t size, int orientation) {
    const JpegLayout layout = ReadJpegLayout(file.Descriptor(), 0, size, false, kMaxDecodePasses);
    if (!layout.Frame) throw Exception("its frame header does not read");
    if (layout.TooMuchWork)
        throw Exception("decoding it takes more than " + std::to_string(kMaxDecodePasses) + " passes over it");
    // Nothing past the end of the picture is read: a tail there is no part of it.
    const int64_t length = layout.End > 0 ? layout.End : size;
    // All turns but the mirror left to right write the coefficients into a
    // second set.
    const uint64_t coefficients = layout.Frame->CoefficientBytes() * (orientation == 2 ? 1 : 2);
    const uint64_t memory = coefficients + 2 * static_cast<uint64_t>(length);
    if (memory > kDefaultPictureMemory)
        throw Exception("turning it would take " + std::to_string(memory >> 20) +
                        " MiB, more than the viewer has for all its pictures (1 GiB)");
    Bytes bytes(static_cast<size_t>(length));
    file.Seek(0);
    file.ReadBuffer(bytes.data(), length);
    return bytes;
}

Bytes WithMarkersOf(const Bytes& image, const Bytes& original, bool keepOrientation) {
    return WithMarkers(image, &original, "", keepOrientation);
}

UprightPicture TurnUpright(const Bytes& jpeg, int orientation) {
    const JpegLayout layout = ReadJpegLayout(jpeg, true);
    if (!layout.Frame) throw Exception("its frame header does not read");
    const JpegFrame& frame = *layout.Frame;
    const int blockWidth = 8 * frame.MaxH(), blockHeight = 8 * frame.MaxV();
    // Smaller than one block where the turn would trim: nothing would be
    // left, and the library turns it wrongly instead.
    if ((TrimsColumns(orientation) && frame.Width < blockWidth) ||
        (TrimsRows(orientation) && frame.Height < blockHeight))
        return Reencoded(jpeg, orientation);

    TurboJpeg handle(tjInitTransform());
    if (!handle) throw Exception("the lossless transform cannot start");
    tjtransform transform{};
    transform.op = TransformFor(orientation);
    // Partial blocks that would land on the top or left edge cannot be
    // turned losslessly: they are trimmed, never left as a strip.
    transform.options = TJXOPT_TRIM;
    TurboBuffer turned;
    if (tjTransform(handle.get(), jpeg.data(), jpeg.size(), 1, &turned.Data, &turned.Size, &transform, 0) != 0 &&
        (tjGetErrorCode(handle.get()) != TJERR_WARNING || !turned.Data || turned.Size == 0))
        throw Exception(tjGetErrorStr2(handle.get()));  // a warning (a missing end marker, say) is no failure
    const Bytes bytes(turned.Data, turned.Data + turned.Size);

    // The size from the frame header itself: the library's own header reader
    // cannot name every sampling a turn makes (4:1:1 turned is 1 x 4).
    const JpegLayout result = ReadJpegLayout(bytes, true);
    if (!result.Frame) throw Exception("the turned picture's frame does not read");
    const bool quarter = orientation >= 5;
    UprightPicture upright;
    upright.TrimmedColumns = (quarter ? frame.Height : frame.Width) - result.Frame->Width;
    upright.TrimmedRows = (quarter ? frame.Width : frame.Height) - result.Frame->Height;
    // What a lossless turn may do: trim less than a block, where it must.
    // (A quarter turn makes the stored rows columns.)
    const bool columnsTrimmed = quarter ? TrimsRows(orientation) : TrimsColumns(orientation);
    const bool rowsTrimmed = quarter ? TrimsColumns(orientation) : TrimsRows(orientation);
    const int trimmableColumns = columnsTrimmed ? (quarter ? blockHeight : blockWidth) : 1;
    const int trimmableRows = rowsTrimmed ? (quarter ? blockWidth : blockHeight) : 1;
    if (upright.TrimmedColumns < 0 || upright.TrimmedColumns >= trimmableColumns || upright.TrimmedRows < 0 ||
        upright.TrimmedRows >= trimmableRows)
        throw Exception("the lossless turn gave a picture of " + std::to_string(result.Frame->Width) + " x " +
                        std::to_string(result.Frame->Height) + " pixels");
    upright.Bytes = Upright(bytes, nullptr, orientation);
    return upright;
}

}  // namespace pagefold
