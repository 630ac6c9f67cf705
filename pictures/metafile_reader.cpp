/*
 * Reads the bitmap and drawing size back from the metafiles this program writes.
 * ReadMetafileBitmap takes the bytes as an enhanced metafile when they begin with a header record
 * carrying the EMF signature, and otherwise as a Windows metafile, placeable or plain. Both
 * walkers step record by record, check each length against the bytes left, and stop at the first
 * stretched-bitmap record. That record's bitmap info and pixel bits then go to ReadDib. Every
 * malformed or unsupported input raises "Invalid metafile", including reaching EOF or the end of
 * the data with no stretch record.
 */
#include "pictures/metafile_reader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"
#include "base/little_endian.h"
#include "pictures/metafile.h"
#include "pictures/metafile_format.h"

namespace pagefold {

using namespace metafile_format;

namespace {

// Builds a Bitmap from an uncompressed 8- or 24-bit device-independent bitmap. `info` holds its
// header, at least 40 bytes, and for 8-bit the colour table after it; `bits` holds the rows, each
// RowBytesFor long.
Bitmap ReadDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize) {
    const Exception invalid("Invalid metafile");
    if (infoSize < 40) throw invalid;
    const uint32_t headerSize = Get32(info);
    const int32_t width = GetI32(info + 4), height = GetI32(info + 8);
    const uint32_t bitCount = Get16(info + 14), compression = Get32(info + 16);
    uint32_t colours = Get32(info + 32);
    // INT32_MIN is refused because negating it for top-down rows would overflow.
    if (headerSize < 40 || headerSize > infoSize || width <= 0 || height == 0 || compression != 0 ||
        (bitCount != 24 && bitCount != 8) || height == INT32_MIN)
        throw invalid;
    const int rows = height < 0 ? -height : height;
    Bitmap bitmap;
    bitmap.SetBitsPerPixel(static_cast<int>(bitCount));
    const uint64_t storage = Bitmap::RowBytesFor(width, static_cast<int>(bitCount)) * static_cast<uint64_t>(rows);
    // The size check comes before SetSizeUnpainted, so an oversized or truncated image fails
    // before any memory is taken. Storage is 64-bit, so width times rows cannot wrap.
    if (storage > kMaxBitmapBytes || storage > bitsSize) throw invalid;
    bitmap.SetSizeUnpainted(width, rows);
    if (bitCount == 8) {
        // A count of 0 or one over 256 means a full table: 0 or 300 both become 256, and the table
        // must then fit after the header, 40 + 256 * 4 = 1064 bytes of info.
        if (colours == 0 || colours > 256) colours = 256;
        if (headerSize + colours * 4 > infoSize) throw invalid;
        ColourTable table{};
        const uint8_t* entry = info + headerSize;
        for (uint32_t i = 0; i < colours; ++i)
            table[i] = ColourEntry{entry[i * 4], entry[i * 4 + 1], entry[i * 4 + 2], 0};
        bitmap.SetColours(table, static_cast<int>(colours));
    }
    const size_t rowBytes = bitmap.RowBytes();
    for (int stored = 0; stored < rows; ++stored) {
        // Bottom-up unless the height is negative.
        const int pictureRow = height > 0 ? rows - 1 - stored : stored;
        // Stored rows lie rowBytes apart, so the loop reads exactly the `storage` bytes checked
        // above.
        std::memcpy(bitmap.MutableRow(pictureRow), bits + rowBytes * static_cast<size_t>(stored), rowBytes);
    }
    return bitmap;
}

// Walks the records from the header on. The first EMR_STRETCHDIBITS long enough to reach the
// destination height (80 bytes) gives the bitmap, and its destination width and height, signs
// dropped, give the size.
Bitmap ReadEmf(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx) {
    const Exception invalid("Invalid metafile");
    size_t at = 0;
    while (at + 8 <= size) {
        const uint32_t type = Get32(bytes + at), length = Get32(bytes + at + 4);
        // A length must be a nonzero multiple of 4 and fit in what is left. Comparing it with size
        // - at, rather than adding to at, cannot overflow because at + 8 <= size.
        if (length < 8 || length % 4 != 0 || length > size - at) throw invalid;
        const uint8_t* record = bytes + at;
        if (type == EMR_STRETCHDIBITS && length >= 80) {
            const uint32_t offBmi = Get32(record + kStretchBmiOffset), cbBmi = Get32(record + kStretchBmiSize);
            const uint32_t offBits = Get32(record + kStretchBitsOffset), cbBits = Get32(record + kStretchBitsSize);
            // Offsets count from the record's start. The 64-bit sum keeps a huge offset plus size
            // from wrapping past the check.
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
    // Reaching EOF or running out of bytes without a stretch record leaves nothing to read.
    throw invalid;
}

// A placeable header's bounding box, in its own units per inch, is converted to 96-dpi pixels and
// overrides the stretch record's destination size. A unit count of zero leaves the destination
// size in force.
Bitmap ReadWmf(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx) {
    const Exception invalid("Invalid metafile");
    size_t at = 0;
    int placeableWidth = 0, placeableHeight = 0;
    if (size >= 22 && Get32(bytes) == kPlaceableKey) {
        const int inch = Get16(bytes + 14);
        if (inch > 0) {
            // At 96 units an inch, a box from 0 to 200 gives 200 px; at 1440 units, a box from 0
            // to 1440 gives 96.
            placeableWidth = MulDiv(GetI16(bytes + 10) - GetI16(bytes + 6), 96, inch);
            placeableHeight = MulDiv(GetI16(bytes + 12) - GetI16(bytes + 8), 96, inch);
        }
        at = 22;
    }
    // The metafile header is 18 bytes, and its second word, the header size in words, must be 9.
    if (size < at + 18 || Get16(bytes + at + 2) != 9) throw invalid;
    at += 18;
    while (at + 6 <= size) {
        // Record sizes are in 16-bit words; doubling them in 64 bits cannot overflow.
        const uint64_t length = uint64_t{Get32(bytes + at)} * 2;
        const uint16_t function = Get16(bytes + at + 4);
        if (length < 6 || length > size - at) throw invalid;
        const uint8_t* record = bytes + at;
        // META_STRETCHDIB carries an extra usage word, so the bytes before its bitmap number 28,
        // against 26 for META_DIBSTRETCHBLT.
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
            // The bitmap info is the header size stored in the DIB plus, for 8-bit, the colour
            // table; the pixel bits follow right after it.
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

// Anything shorter than 88 bytes, or lacking EMR_HEADER and the signature at byte 40, is read as a
// Windows metafile.
Bitmap ReadMetafileBitmap(const uint8_t* bytes, size_t size, int& widthPx, int& heightPx) {
    if (size >= 88 && Get32(bytes) == EMR_HEADER && Get32(bytes + 40) == kEmfSignature)
        return ReadEmf(bytes, size, widthPx, heightPx);
    return ReadWmf(bytes, size, widthPx, heightPx);
}

}  // namespace pagefold
