#include "pictures/metafile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "base/little_endian.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"

namespace pagefold {
namespace {

// Enhanced-metafile record types.
enum : uint32_t {
    EMR_HEADER = 1,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
};

// Windows-metafile record functions.
enum : uint16_t {
    META_EOF = 0x0000,
    META_SETBKCOLOR = 0x0201,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SELECTOBJECT = 0x012D,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kHeaderBytes = 108;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kMapAnisotropic = 8;
constexpr uint32_t kColorOnColor = 3;
constexpr uint32_t kCopyPen = 13;
constexpr uint32_t kOpaque = 2;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr int kFontHeight = -11;
constexpr const char* kFontFace = "MS Sans Serif";
constexpr uint32_t kObjects = 3;  // font, pen, brush

// Fields of an EMR_STRETCHDIBITS record, by byte offset.
constexpr size_t kStretchDestX = 24, kStretchDestY = 28;
constexpr size_t kStretchSourceX = 32, kStretchSourceY = 36;
constexpr size_t kStretchSourceWidth = 40, kStretchSourceHeight = 44;
constexpr size_t kStretchBmiOffset = 48, kStretchBmiSize = 52;
constexpr size_t kStretchBitsOffset = 56, kStretchBitsSize = 60;
constexpr size_t kStretchUsage = 64, kStretchRasterOperation = 68;
constexpr size_t kStretchDestWidth = 72, kStretchDestHeight = 76;

// A size or place that a Windows metafile's 16-bit fields cannot hold.
struct TooLargeForWmf {};

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I16(int32_t v) {
        if (v < -32768 || v > 32767) throw TooLargeForWmf{};
        U16(static_cast<uint32_t>(v) & 0xFFFF);
    }
    void Bytes(const uint8_t* data, size_t size) { out_.insert(out_.end(), data, data + size); }
    void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }
    size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};


class EmfRecorder {
public:
    explicit EmfRecorder(std::vector<uint8_t>& out) : out_(out), w_(out) {}
    // Starts a record of `type`; Finish() fills in its size.
    void Begin(uint32_t type) {
        start_ = out_.size();
        w_.U32(type);
        w_.U32(0);
    }
    void Finish() {
        Store32(&out_[start_ + 4], static_cast<uint32_t>(out_.size() - start_));
        ++count_;
    }
    void Simple(uint32_t type, uint32_t value) {
        Begin(type);
        w_.U32(value);
        Finish();
    }
    Writer& W() { return w_; }
    uint32_t Count() const { return count_; }

private:
    std::vector<uint8_t>& out_;
    Writer w_;
    size_t start_ = 0;
    uint32_t count_ = 0;
};

// --- Reading DIBs back ---------------------------------------------------------

Bitmap ReadDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize) {
    const Exception invalid("Invalid metafile");
    if (infoSize < 40) throw invalid;
    const uint32_t headerSize = Get32(info);
    const int32_t width = GetI32(info + 4), height = GetI32(info + 8);
    const uint32_t bitCount = Get16(info + 14), compression = Get32(info + 16);
    uint32_t colours = Get32(info + 32);
    if (headerSize < 40 || headerSize > infoSize || width <= 0 || height == 0 || compression != 0 ||
        (bitCount != 24 && bitCount != 8) || height == INT32_MIN)
        throw invalid;
    const int rows = height < 0 ? -height : height;
    Bitmap bitmap;
    bitmap.SetBitsPerPixel(static_cast<int>(bitCount));
    const uint64_t storage = Bitmap::RowBytesFor(width, static_cast<int>(bitCount)) * static_cast<uint64_t>(rows);
    if (storage > kMaxBitmapBytes || storage > bitsSize) throw invalid;
    bitmap.SetSizeUnpainted(width, rows);
    if (bitCount == 8) {
        if (colours == 0 || colours > 256) colours = 256;
        if (headerSize + colours * 4 > infoSize) throw invalid;
        ColourTable table{};
        const uint8_t* entry = info + headerSize;
        for (uint32_t i = 0; i < colours; ++i) table[i] = ColourEntry{entry[i * 4], entry[i * 4 + 1], entry[i * 4 + 2], 0};
        bitmap.SetColours(table, static_cast<int>(colours));
    }
    const size_t rowBytes = bitmap.RowBytes();
    for (int stored = 0; stored < rows; ++stored) {
        // Bottom-up unless the height is negative.
        const int pictureRow = height > 0 ? rows - 1 - stored : stored;
        std::memcpy(bitmap.MutableRow(pictureRow), bits + rowBytes * static_cast<size_t>(stored), rowBytes);
    }
    return bitmap;
}

Bitmap ReadEmf(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx) {
    const Exception invalid("Invalid metafile");
    size_t at = 0;
    while (at + 8 <= size) {
        const uint32_t type = Get32(bytes + at), length = Get32(bytes + at + 4);
        if (length < 8 || length % 4 != 0 || length > size - at) throw invalid;
        const uint8_t* record = bytes + at;
        if (type == EMR_STRETCHDIBITS && length >= 80) {
            const uint32_t offBmi = Get32(record + kStretchBmiOffset), cbBmi = Get32(record + kStretchBmiSize);
            const uint32_t offBits = Get32(record + kStretchBitsOffset), cbBits = Get32(record + kStretchBitsSize);
            if (uint64_t{offBmi} + cbBmi > length || uint64_t{offBits} + cbBits > length) throw invalid;
            const int32_t width = GetI32(record + kStretchDestWidth), height = GetI32(record + kStretchDestHeight);
            // A size with no positive counterpart is no picture's size.
            if (width == INT32_MIN || height == INT32_MIN) throw invalid;
            widthPx = std::abs(width);
            heightPx = std::abs(height);
            return ReadDib(record + offBmi, cbBmi, record + offBits, cbBits);
        }
        if (type == EMR_EOF) break;
        at += length;
    }
    throw invalid;
}

Bitmap ReadWmf(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx) {
    const Exception invalid("Invalid metafile");
    size_t at = 0;
    int placeableWidth = 0, placeableHeight = 0;
    if (size >= 22 && Get32(bytes) == kPlaceableKey) {
        const int inch = Get16(bytes + 14);
        if (inch > 0) {
            placeableWidth = MulDiv(GetI16(bytes + 10) - GetI16(bytes + 6), 96, inch);
            placeableHeight = MulDiv(GetI16(bytes + 12) - GetI16(bytes + 8), 96, inch);
        }
        at = 22;
    }
    if (size < at + 18 || Get16(bytes + at + 2) != 9) throw invalid;
    at += 18;
    while (at + 6 <= size) {
        const uint64_t length = uint64_t{Get32(bytes + at)} * 2;
        const uint16_t function = Get16(bytes + at + 4);
        if (length < 6 || length > size - at) throw invalid;
        const uint8_t* record = bytes + at;
        if ((function == META_STRETCHDIB && length >= 28) || (function == META_DIBSTRETCHBLT && length >= 26)) {
            const size_t params = function == META_STRETCHDIB ? 28 : 26;
            // The destination's width and height come just before its corner.
            widthPx = std::abs(GetI16(record + params - 6));
            heightPx = std::abs(GetI16(record + params - 8));
            if (placeableWidth > 0 && placeableHeight > 0) {
                widthPx = placeableWidth;
                heightPx = placeableHeight;
            }
            const uint8_t* dib = record + params;
            const size_t dibSize = static_cast<size_t>(length) - params;
            if (dibSize < 40) throw invalid;
            const uint32_t bitCount = Get16(dib + 14);
            uint32_t colours = Get32(dib + 32);
            if (bitCount == 8 && (colours == 0 || colours > 256)) colours = 256;
            const size_t infoSize = Get32(dib) + (bitCount == 8 ? colours * 4 : 0);
            if (infoSize > dibSize) throw invalid;
            return ReadDib(dib, infoSize, dib + infoSize, dibSize - infoSize);
        }
        if (function == META_EOF) break;
        at += static_cast<size_t>(length);
    }
    throw invalid;
}

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t product = int64_t{a} * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::abs(product) + std::abs(int64_t{c}) / 2) / std::abs(int64_t{c});
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool HasWmfExtension(const std::string& fileName) { return LowerExtensionOf(fileName) == "wmf"; }

// --- Metafile -------------------------------------------------------------------

void Metafile::SetWidth(int pixels) {
    if (recording_.empty()) pendingWidth_ = pixels;
}

void Metafile::SetHeight(int pixels) {
    if (recording_.empty()) pendingHeight_ = pixels;
}

int Metafile::Width() const { return recording_.empty() ? pendingWidth_ : recordedWidth_; }
int Metafile::Height() const { return recording_.empty() ? pendingHeight_ : recordedHeight_; }

std::unique_ptr<Graphic> Metafile::NewCopy() const {
    auto copy = std::make_unique<Metafile>();
    copy->frameWidth_ = frameWidth_;
    copy->frameHeight_ = frameHeight_;
    copy->recordedWidth_ = recordedWidth_;
    copy->recordedHeight_ = recordedHeight_;
    copy->recording_ = recording_;
    return copy;
}

namespace {

// Fields of the enhanced metafile's header record, by byte offset.
constexpr size_t kEmfHeaderSize = 4;         // the header record's length: where the next record starts
constexpr size_t kEmfDevicePixels = 72;      // the reference device, width and height in pixels
constexpr size_t kEmfDeviceMillimetres = 80; // ... and in millimetres

// The Windows metafile's records, with the longest one's size in words (the
// header says it).
struct WmfRecords {
    std::vector<uint8_t> Bytes;
    uint32_t LongestWords = 0;
};

// Writes Windows metafile records: each begins with its size in words,
// filled in when it is finished.
class WmfRecordWriter {
public:
    explicit WmfRecordWriter(WmfRecords& out) : out_(out), w(out.Bytes) {}
    void Begin(uint16_t function) {
        start_ = out_.Bytes.size();
        w.U32(0);
        w.U16(function);
    }
    void Finish() {
        const auto words = static_cast<uint32_t>((out_.Bytes.size() - start_) / 2);
        Store32(&out_.Bytes[start_], words);
        out_.LongestWords = std::max(out_.LongestWords, words);
    }
    void Short(uint16_t function, uint32_t value) {
        Begin(function);
        w.U16(value);
        Finish();
    }
    void Colour(uint16_t function, uint32_t value) {
        Begin(function);
        w.U32(value);
        Finish();
    }

private:
    WmfRecords& out_;
    size_t start_ = 0;

public:
    Writer w;
};

// The enhanced recording's records as Windows metafile records, in the
// anisotropic mapping mode: a window of `right` x `bottom` (1/96 inch) over a
// drawing of `pixelsWide` x `pixelsHigh` reference pixels.
WmfRecords TranslateRecords(const std::vector<uint8_t>& recording, int32_t right, int32_t bottom, int32_t pixelsWide,
                            int32_t pixelsHigh) {
    const uint8_t* emf = recording.data();
    auto x = [&](int32_t px) { return MulDiv(px, right, pixelsWide); };
    auto y = [&](int32_t px) { return MulDiv(px, bottom, pixelsHigh); };
    WmfRecords records;
    WmfRecordWriter out(records);
    Writer& w = out.w;

    out.Short(META_SETMAPMODE, kMapAnisotropic);
    out.Begin(META_SETWINDOWORG);
    w.I16(0);
    w.I16(0);
    out.Finish();
    out.Begin(META_SETWINDOWEXT);
    w.I16(bottom);
    w.I16(right);
    out.Finish();

    // The recording's objects get the Windows metafile's object indices in
    // the order they are made.
    std::vector<uint32_t> objectIndex(16, 0);
    uint32_t nextIndex = 0;
    size_t at = GetI32(emf + kEmfHeaderSize) > 0 ? Get32(emf + kEmfHeaderSize) : kHeaderBytes;
    while (at + 8 <= recording.size()) {
        const uint8_t* r = emf + at;
        const uint32_t type = Get32(r), length = Get32(r + 4);
        if (length < 8 || at + length > recording.size()) throw OutOfResources();
        switch (type) {
            case EMR_EXTCREATEFONTINDIRECTW: {
                objectIndex[Get32(r + 8) & 15] = nextIndex++;
                const uint8_t* font = r + 12;  // a LOGFONTW: height, width, escapement, orientation, weight, ...
                out.Begin(META_CREATEFONTINDIRECT);
                w.I16(y(GetI32(font)));
                w.I16(GetI32(font + 4));
                w.I16(GetI32(font + 8));
                w.I16(GetI32(font + 12));
                w.I16(GetI32(font + 16));
                w.Bytes(font + 20, 8);  // italic, underline, strike-out, charset, precisions, quality, family
                for (int i = 0; i < 32; ++i) w.U8(Get16(font + 28 + 2 * i) < 0x80 ? Get16(font + 28 + 2 * i) : '?');
                out.Finish();
                break;
            }
            case EMR_CREATEPEN:  // index, style, width (x, y), colour
                objectIndex[Get32(r + 8) & 15] = nextIndex++;
                out.Begin(META_CREATEPENINDIRECT);
                w.U16(Get32(r + 12));
                w.I16(x(GetI32(r + 16)));
                w.I16(0);
                w.U32(Get32(r + 24));
                out.Finish();
                break;
            case EMR_CREATEBRUSHINDIRECT:  // index, style, colour, hatch
                objectIndex[Get32(r + 8) & 15] = nextIndex++;
                out.Begin(META_CREATEBRUSHINDIRECT);
                w.U16(Get32(r + 12));
                w.U32(Get32(r + 16));
                w.U16(Get32(r + 20));
                out.Finish();
                break;
            case EMR_SELECTOBJECT: out.Short(META_SELECTOBJECT, objectIndex[Get32(r + 8) & 15]); break;
            case EMR_SETTEXTCOLOR: out.Colour(META_SETTEXTCOLOR, Get32(r + 8)); break;
            case EMR_SETBKCOLOR: out.Colour(META_SETBKCOLOR, Get32(r + 8)); break;
            case EMR_SETBKMODE: out.Short(META_SETBKMODE, Get32(r + 8)); break;
            case EMR_SETROP2: out.Short(META_SETROP2, Get32(r + 8)); break;
            case EMR_SETSTRETCHBLTMODE: out.Short(META_SETSTRETCHBLTMODE, Get32(r + 8)); break;
            case EMR_STRETCHDIBITS: {
                const uint32_t offBmi = Get32(r + kStretchBmiOffset), cbBmi = Get32(r + kStretchBmiSize);
                const uint32_t offBits = Get32(r + kStretchBitsOffset), cbBits = Get32(r + kStretchBitsSize);
                if (uint64_t{offBmi} + cbBmi > length || uint64_t{offBits} + cbBits > length) throw OutOfResources();
                out.Begin(META_STRETCHDIB);
                w.U32(Get32(r + kStretchRasterOperation));
                w.U16(Get32(r + kStretchUsage));
                w.I16(GetI32(r + kStretchSourceHeight));
                w.I16(GetI32(r + kStretchSourceWidth));
                w.I16(GetI32(r + kStretchSourceY));
                w.I16(GetI32(r + kStretchSourceX));
                w.I16(y(GetI32(r + kStretchDestHeight)));
                w.I16(x(GetI32(r + kStretchDestWidth)));
                w.I16(y(GetI32(r + kStretchDestY)));
                w.I16(x(GetI32(r + kStretchDestX)));
                w.Bytes(r + offBmi, cbBmi);
                w.Bytes(r + offBits, cbBits);
                out.Finish();
                break;
            }
            default: break;
        }
        if (type == EMR_EOF) break;
        at += length;
    }
    out.Begin(META_EOF);
    out.Finish();
    return records;
}

// The placeable header (22 bytes) and the metafile header (18 bytes) in front
// of the records.
std::vector<uint8_t> PlaceableFile(const WmfRecords& records, int32_t right, int32_t bottom) {
    std::vector<uint8_t> file;
    file.reserve(22 + 18 + records.Bytes.size());
    Writer f(file);
    f.U32(kPlaceableKey);  // key
    f.U16(0);              // handle
    f.I16(0);              // bounding box: left
    f.I16(0);              //               top
    f.I16(right);          //               right, in 1/96 inch
    f.I16(bottom);         //               bottom
    f.U16(96);             // units an inch
    f.U32(0);              // reserved
    uint16_t checksum = 0;
    for (size_t i = 0; i < 20; i += 2) checksum ^= Get16(&file[i]);
    f.U16(checksum);       // XOR of the ten words before
    f.U16(1);              // type: in memory
    f.U16(9);              // header size in words
    f.U16(0x0300);         // version
    f.U32(static_cast<uint32_t>((18 + records.Bytes.size()) / 2));  // size in words
    f.U16(kObjects);       // objects
    f.U32(records.LongestWords);  // longest record in words
    f.U16(0);              // parameters (none)
    f.Bytes(records.Bytes.data(), records.Bytes.size());
    return file;
}

}  // namespace

std::vector<uint8_t> Metafile::PlaceableBytes() const {
    if (recording_.size() < kHeaderBytes) throw OutOfResources();
    const uint8_t* emf = recording_.data();
    const int32_t deviceWidth = GetI32(emf + kEmfDevicePixels), deviceHeight = GetI32(emf + kEmfDevicePixels + 4);
    const int32_t mmWidth = GetI32(emf + kEmfDeviceMillimetres), mmHeight = GetI32(emf + kEmfDeviceMillimetres + 4);
    // The placeable header's box in 1/96 inch, and the drawing's extent in
    // reference pixels that it stands for.
    const int32_t right = MulDiv(frameWidth_, 96, 2540), bottom = MulDiv(frameHeight_, 96, 2540);
    const int32_t pixelsWide = std::max(1, MulDiv(frameWidth_, deviceWidth, mmWidth * 100));
    const int32_t pixelsHigh = std::max(1, MulDiv(frameHeight_, deviceHeight, mmHeight * 100));
    return PlaceableFile(TranslateRecords(recording_, right, bottom, pixelsWide, pixelsHigh), right, bottom);
}

void Metafile::SaveToFile(const std::string& fileName) const {
    const bool placeable = HasWmfExtension(fileName);
    // Everything is ready before the file is made, so a failure leaves no file.
    std::vector<uint8_t> bytes;
    try {
        if (placeable) bytes = PlaceableBytes();
    } catch (const TooLargeForWmf&) {
        throw Exception("A picture of " + std::to_string(Width()) + " x " + std::to_string(Height()) +
                        " pixels is too large for a Windows metafile (its sizes have 16 bits); an enhanced metafile holds it");
    }
    CreatedFile file(fileName);
    if (placeable) {
        file.WriteAll(bytes.data(), bytes.size());
    } else {
        file.WriteAll(recording_.data(), recording_.size());
    }
    file.Commit();
}

// --- MetafileCanvas -----------------------------------------------------------

MetafileCanvas::MetafileCanvas(Metafile& metafile, const ReferenceDevice& device)
    : metafile_(&metafile), device_(device) {
    if (device.WidthMm <= 0 || device.HeightMm <= 0 || device.WidthPx <= 0 || device.HeightPx <= 0)
        throw OutOfResources();
    frameWidth_ = metafile.frameWidth_;
    frameHeight_ = metafile.frameHeight_;
    if (frameWidth_ == 0)
        frameWidth_ = metafile.pendingWidth_ != 0 ? MulDiv(metafile.pendingWidth_, device.WidthMm * 100, device.WidthPx)
                                                  : device.WidthMm * 100;
    if (frameHeight_ == 0)
        frameHeight_ = metafile.pendingHeight_ != 0
                           ? MulDiv(metafile.pendingHeight_, device.HeightMm * 100, device.HeightPx)
                           : device.HeightMm * 100;

    records_.assign(kHeaderBytes, 0);  // the header is filled in at the end
    recordCount_ = 1;
    EmfRecorder r(records_);
    // The canvas's default state: font, pen and brush, their colours and modes.
    r.Begin(EMR_EXTCREATEFONTINDIRECTW);
    r.W().U32(1);
    r.W().I32(kFontHeight);
    r.W().Zeros(12);
    r.W().I32(400);
    r.W().Zeros(3);
    r.W().U8(1);  // default character set
    r.W().Zeros(4);
    for (int i = 0; i < 32; ++i) r.W().U16(i < static_cast<int>(std::strlen(kFontFace)) ? kFontFace[i] : 0);
    r.Finish();
    r.Simple(EMR_SELECTOBJECT, 1);
    r.Simple(EMR_SETTEXTCOLOR, kBlack);
    r.Begin(EMR_CREATEPEN);
    r.W().U32(2);
    r.W().U32(0);  // solid
    r.W().I32(1);
    r.W().I32(0);
    r.W().U32(kBlack);
    r.Finish();
    r.Simple(EMR_SELECTOBJECT, 2);
    r.Simple(EMR_SETROP2, kCopyPen);
    r.Begin(EMR_CREATEBRUSHINDIRECT);
    r.W().U32(3);
    r.W().U32(0);  // solid
    r.W().U32(kWhite);
    r.W().U32(0);
    r.Finish();
    r.Simple(EMR_SELECTOBJECT, 3);
    r.Simple(EMR_SETBKCOLOR, kWhite);
    r.Simple(EMR_SETBKMODE, kOpaque);
    recordCount_ += r.Count();
}

MetafileCanvas::~MetafileCanvas() { Close(); }

void MetafileCanvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
    if (!metafile_ || bitmap.Empty()) return;
    EmfRecorder r(records_);
    r.Simple(EMR_SETSTRETCHBLTMODE, kColorOnColor);

    const std::vector<uint8_t> info = BitmapInfo(bitmap);
    const auto bitsSize = static_cast<uint32_t>(bitmap.StorageBytes());
    const Rect box = Normalized(dest);
    r.Begin(EMR_STRETCHDIBITS);
    Writer& w = r.W();
    w.I32(box.Left);
    w.I32(box.Top);
    w.I32(box.Right - 1);
    w.I32(box.Bottom - 1);
    w.I32(dest.Left);
    w.I32(dest.Top);
    w.I32(0);
    w.I32(0);
    w.I32(bitmap.Width());
    w.I32(bitmap.Height());
    w.U32(80);
    w.U32(static_cast<uint32_t>(info.size()));
    w.U32(80 + static_cast<uint32_t>(info.size()));
    w.U32(bitsSize);
    w.U32(0);  // DIB_RGB_COLORS
    w.U32(kSrcCopy);
    w.I32(dest.Right - dest.Left);
    w.I32(dest.Bottom - dest.Top);
    w.Bytes(info.data(), info.size());
    w.Bytes(bitmap.Bits(), bitsSize);
    r.Finish();
    recordCount_ += r.Count();
    bounds_ = drawn_ ? Union(bounds_, box) : box;
    drawn_ = true;
}

void MetafileCanvas::Close() {
    if (!metafile_) return;
    EmfRecorder r(records_);
    r.Begin(EMR_EOF);
    r.W().U32(0);
    r.W().U32(16);
    r.W().U32(20);
    r.Finish();
    recordCount_ += r.Count();

    std::vector<uint8_t> header;
    Writer w(header);
    w.U32(EMR_HEADER);
    w.U32(kHeaderBytes);
    if (drawn_) {
        w.I32(bounds_.Left);
        w.I32(bounds_.Top);
        w.I32(bounds_.Right - 1);
        w.I32(bounds_.Bottom - 1);
    } else {
        w.I32(0);
        w.I32(0);
        w.I32(-1);
        w.I32(-1);
    }
    w.I32(0);
    w.I32(0);
    w.I32(frameWidth_);
    w.I32(frameHeight_);
    w.U32(kEmfSignature);
    w.U32(0x00010000);
    w.U32(static_cast<uint32_t>(records_.size()));
    w.U32(recordCount_);
    w.U16(1 + kObjects);
    w.U16(0);
    w.U32(0);  // no description
    w.U32(0);
    w.U32(0);  // no palette
    w.I32(device_.WidthPx);
    w.I32(device_.HeightPx);
    w.I32(device_.WidthMm);
    w.I32(device_.HeightMm);
    w.U32(0);  // no pixel format
    w.U32(0);
    w.U32(0);  // not OpenGL
    w.I32(device_.WidthMm * 1000);
    w.I32(device_.HeightMm * 1000);
    std::copy(header.begin(), header.end(), records_.begin());

    Metafile& metafile = *metafile_;
    metafile.recording_ = std::move(records_);
    metafile.frameWidth_ = frameWidth_;
    metafile.frameHeight_ = frameHeight_;
    metafile.recordedWidth_ = MulDiv(frameWidth_, device_.WidthPx, device_.WidthMm * 100);
    metafile.recordedHeight_ = MulDiv(frameHeight_, device_.HeightPx, device_.HeightMm * 100);
    metafile.pendingWidth_ = metafile.pendingHeight_ = 0;
    metafile_ = nullptr;
}

// --- Reading -------------------------------------------------------------------------

Bitmap ReadMetafileBitmap(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx) {
    if (size >= 88 && Get32(bytes) == EMR_HEADER && Get32(bytes + 40) == kEmfSignature)
        return ReadEmf(bytes, size, widthPx, heightPx);
    return ReadWmf(bytes, size, widthPx, heightPx);
}

}  // namespace pagefold
