#include "pictures/wmf_translation.h"

#include <algorithm>

#include "base/errors.h"
#include "base/little_endian.h"
#include "pictures/metafile.h"
#include "pictures/metafile_format.h"

namespace pagefold {

using namespace metafile_format;

namespace {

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

// Reference pixels of the recording onto the Windows metafile's window: a
// window of `right` x `bottom` (1/96 inch) over `pixelsWide` x `pixelsHigh`.
struct Mapping {
    int32_t right, bottom, pixelsWide, pixelsHigh;
    int32_t X(int32_t px) const { return MulDiv(px, right, pixelsWide); }
    int32_t Y(int32_t px) const { return MulDiv(px, bottom, pixelsHigh); }
};

// The recording's objects get the Windows metafile's object indices in the
// order they are made.
class ObjectIndices {
public:
    uint32_t Made(uint32_t recorded) { return index_[recorded & 15] = next_++; }
    uint32_t Of(uint32_t recorded) const { return index_[recorded & 15]; }

private:
    uint32_t index_[16] = {};
    uint32_t next_ = 0;
};

void WriteMapping(WmfRecordWriter& out, const Mapping& map) {
    out.Short(META_SETMAPMODE, kMapAnisotropic);
    out.Begin(META_SETWINDOWORG);
    out.w.I16(0);
    out.w.I16(0);
    out.Finish();
    out.Begin(META_SETWINDOWEXT);
    out.w.I16(map.bottom);
    out.w.I16(map.right);
    out.Finish();
}

// EMR_EXTCREATEFONTINDIRECTW: its LOGFONTW (height, width, escapement,
// orientation, weight, then eight bytes of flags) with the face in ASCII.
void TranslateFont(WmfRecordWriter& out, const uint8_t* r, const Mapping& map) {
    const uint8_t* font = r + 12;
    Writer& w = out.w;
    out.Begin(META_CREATEFONTINDIRECT);
    w.I16(map.Y(GetI32(font)));
    w.I16(GetI32(font + 4));
    w.I16(GetI32(font + 8));
    w.I16(GetI32(font + 12));
    w.I16(GetI32(font + 16));
    w.Bytes(font + 20, 8);  // italic, underline, strike-out, charset, precisions, quality, family
    for (int i = 0; i < 32; ++i) w.U8(Get16(font + 28 + 2 * i) < 0x80 ? Get16(font + 28 + 2 * i) : '?');
    out.Finish();
}

// EMR_CREATEPEN: index, style, width (x, y), colour.
void TranslatePen(WmfRecordWriter& out, const uint8_t* r, const Mapping& map) {
    out.Begin(META_CREATEPENINDIRECT);
    out.w.U16(Get32(r + 12));
    out.w.I16(map.X(GetI32(r + 16)));
    out.w.I16(0);
    out.w.U32(Get32(r + 24));
    out.Finish();
}

// EMR_CREATEBRUSHINDIRECT: index, style, colour, hatch.
void TranslateBrush(WmfRecordWriter& out, const uint8_t* r) {
    out.Begin(META_CREATEBRUSHINDIRECT);
    out.w.U16(Get32(r + 12));
    out.w.U32(Get32(r + 16));
    out.w.U16(Get32(r + 20));
    out.Finish();
}

// EMR_STRETCHDIBITS of `length` bytes: the same bitmap, its destination mapped.
void TranslateStretch(WmfRecordWriter& out, const uint8_t* r, uint32_t length, const Mapping& map) {
    const uint32_t offBmi = Get32(r + kStretchBmiOffset), cbBmi = Get32(r + kStretchBmiSize);
    const uint32_t offBits = Get32(r + kStretchBitsOffset), cbBits = Get32(r + kStretchBitsSize);
    if (uint64_t{offBmi} + cbBmi > length || uint64_t{offBits} + cbBits > length) throw OutOfResources();
    Writer& w = out.w;
    out.Begin(META_STRETCHDIB);
    w.U32(Get32(r + kStretchRasterOperation));
    w.U16(Get32(r + kStretchUsage));
    w.I16(GetI32(r + kStretchSourceHeight));
    w.I16(GetI32(r + kStretchSourceWidth));
    w.I16(GetI32(r + kStretchSourceY));
    w.I16(GetI32(r + kStretchSourceX));
    w.I16(map.Y(GetI32(r + kStretchDestHeight)));
    w.I16(map.X(GetI32(r + kStretchDestWidth)));
    w.I16(map.Y(GetI32(r + kStretchDestY)));
    w.I16(map.X(GetI32(r + kStretchDestX)));
    w.Bytes(r + offBmi, cbBmi);
    w.Bytes(r + offBits, cbBits);
    out.Finish();
}

// The enhanced recording's records as Windows metafile records.
WmfRecords TranslateRecords(const std::vector<uint8_t>& recording, const Mapping& map) {
    const uint8_t* emf = recording.data();
    WmfRecords records;
    WmfRecordWriter out(records);
    WriteMapping(out, map);
    ObjectIndices objects;
    size_t at = GetI32(emf + kEmfHeaderSize) > 0 ? Get32(emf + kEmfHeaderSize) : kHeaderBytes;
    while (at + 8 <= recording.size()) {
        const uint8_t* r = emf + at;
        const uint32_t type = Get32(r), length = Get32(r + 4);
        if (length < 8 || at + length > recording.size()) throw OutOfResources();
        switch (type) {
            case EMR_EXTCREATEFONTINDIRECTW:
                objects.Made(Get32(r + 8));
                TranslateFont(out, r, map);
                break;
            case EMR_CREATEPEN:
                objects.Made(Get32(r + 8));
                TranslatePen(out, r, map);
                break;
            case EMR_CREATEBRUSHINDIRECT:
                objects.Made(Get32(r + 8));
                TranslateBrush(out, r);
                break;
            case EMR_SELECTOBJECT: out.Short(META_SELECTOBJECT, objects.Of(Get32(r + 8))); break;
            case EMR_SETTEXTCOLOR: out.Colour(META_SETTEXTCOLOR, Get32(r + 8)); break;
            case EMR_SETBKCOLOR: out.Colour(META_SETBKCOLOR, Get32(r + 8)); break;
            case EMR_SETBKMODE: out.Short(META_SETBKMODE, Get32(r + 8)); break;
            case EMR_SETROP2: out.Short(META_SETROP2, Get32(r + 8)); break;
            case EMR_SETSTRETCHBLTMODE: out.Short(META_SETSTRETCHBLTMODE, Get32(r + 8)); break;
            case EMR_STRETCHDIBITS: TranslateStretch(out, r, length, map); break;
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
    f.U16(checksum);                                                // XOR of the ten words before
    f.U16(1);                                                       // type: in memory
    f.U16(9);                                                       // header size in words
    f.U16(0x0300);                                                  // version
    f.U32(static_cast<uint32_t>((18 + records.Bytes.size()) / 2));  // size in words
    f.U16(kObjects);                                                // objects
    f.U32(records.LongestWords);                                    // longest record in words
    f.U16(0);                                                       // parameters (none)
    f.Bytes(records.Bytes.data(), records.Bytes.size());
    return file;
}

}  // namespace

std::vector<uint8_t> PlaceableMetafile(const std::vector<uint8_t>& recording, int32_t frameWidth, int32_t frameHeight) {
    if (recording.size() < kHeaderBytes) throw OutOfResources();
    const uint8_t* emf = recording.data();
    const int32_t deviceWidth = GetI32(emf + kEmfDevicePixels), deviceHeight = GetI32(emf + kEmfDevicePixels + 4);
    const int32_t mmWidth = GetI32(emf + kEmfDeviceMillimetres), mmHeight = GetI32(emf + kEmfDeviceMillimetres + 4);
    // The placeable header's box in 1/96 inch, and the drawing's extent in
    // reference pixels that it stands for.
    Mapping map{};
    map.right = MulDiv(frameWidth, 96, 2540);
    map.bottom = MulDiv(frameHeight, 96, 2540);
    map.pixelsWide = std::max(1, MulDiv(frameWidth, deviceWidth, mmWidth * 100));
    map.pixelsHigh = std::max(1, MulDiv(frameHeight, deviceHeight, mmHeight * 100));
    return PlaceableFile(TranslateRecords(recording, map), map.right, map.bottom);
}

}  // namespace pagefold
