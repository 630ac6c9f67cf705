// The byte layout of enhanced and Windows metafiles as this program writes
// and reads them: record types, the fields it uses, and a little-endian
// writer. Shared by the recording canvas, the Windows-metafile translation
// and the reader; nothing outside pictures/ includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pagefold::metafile_format {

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

// Fields of the enhanced metafile's header record, by byte offset.
constexpr size_t kEmfHeaderSize = 4;          // the header record's length: where the next record starts
constexpr size_t kEmfDevicePixels = 72;       // the reference device, width and height in pixels
constexpr size_t kEmfDeviceMillimetres = 80;  // ... and in millimetres

}  // namespace pagefold::metafile_format
