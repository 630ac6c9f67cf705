/*
 * Writes and reads Windows bitmap files whose pixel part is the Bitmap store byte for byte.
 * FileHeader puts the 14-byte file header in front of BitmapInfo. EncodeBitmapFile appends the
 * store to that header in one buffer, while SaveBitmapToFile writes the header and then the store
 * straight from memory. DecodeBitmapFile checks the header fields and the sizes before allocating
 * anything, then fills every row with a single copy.
 */
#include "pictures/bitmap_file.h"

#include "base/little_endian.h"

#include <cstring>

#include "base/errors.h"
#include "base/file_streams.h"

namespace pagefold {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kColourTableBytes = 256 * 4;

// The file's header in front of the bitmap's info and colour table.
std::vector<uint8_t> FileHeader(const Bitmap& bitmap) {
    const std::vector<uint8_t> info = BitmapInfo(bitmap);
    // The pixel offset is 14 + 40 = 54 for a 24-bit bitmap and 54 + 1024 = 1078 for an 8-bit one.
    // The size field adds the store: a 5 x 3 24-bit bitmap gives 54 + 48 = 102.
    const auto offset = static_cast<uint32_t>(kFileHeaderBytes + info.size());
    std::vector<uint8_t> file;
    file.reserve(offset);
    file.push_back('B');
    file.push_back('M');
    Put32(file, offset + static_cast<uint32_t>(bitmap.StorageBytes()));
    Put16(file, 0);
    Put16(file, 0);
    Put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    return file;
}

}  // namespace

std::vector<uint8_t> BitmapInfo(const Bitmap& bitmap) {
    const bool eightBit = bitmap.BitsPerPixel() == 8;
    std::vector<uint8_t> info;
    info.reserve(kInfoHeaderBytes + (eightBit ? kColourTableBytes : 0));
    Put32(info, kInfoHeaderBytes);
    Put32(info, static_cast<uint32_t>(bitmap.Width()));
    // A positive height tells readers the rows are bottom-up, which matches the store.
    Put32(info, static_cast<uint32_t>(bitmap.Height()));
    Put16(info, 1);
    Put16(info, static_cast<uint32_t>(bitmap.BitsPerPixel()));
    Put32(info, 0);  // BI_RGB
    Put32(info, static_cast<uint32_t>(bitmap.StorageBytes()));
    Put32(info, 0);
    Put32(info, 0);
    // All 256 entries are written below, whatever ColourCount says, so the count field says 256
    // too.
    Put32(info, eightBit ? 256 : 0);
    Put32(info, 0);
    if (eightBit) {
        for (const ColourEntry& entry : bitmap.Colours()) {
            info.push_back(entry.blue);
            info.push_back(entry.green);
            info.push_back(entry.red);
            info.push_back(0);
        }
    }
    return info;
}

std::vector<uint8_t> EncodeBitmapFile(const Bitmap& bitmap) {
    std::vector<uint8_t> file = FileHeader(bitmap);
    if (bitmap.StorageBytes() > 0) file.insert(file.end(), bitmap.Bits(), bitmap.Bits() + bitmap.StorageBytes());
    return file;
}

void SaveBitmapToFile(const Bitmap& bitmap, const std::string& fileName) {
    const std::vector<uint8_t> header = FileHeader(bitmap);
    CreatedFile file(fileName);
    file.WriteAll(header.data(), header.size());
    // The rows as they lie in memory, without a second copy.
    if (bitmap.StorageBytes() > 0) file.WriteAll(bitmap.Bits(), bitmap.StorageBytes());
    file.Commit();
}

Bitmap DecodeBitmapFile(const uint8_t* bytes, size_t size) {
    const Exception invalid("Invalid bitmap");
    // A file must hold at least both headers (54 bytes) and start with the BM signature.
    if (size < kFileHeaderBytes + kInfoHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') throw invalid;
    const uint64_t offset = Get32(bytes + 10);
    const uint8_t* info = bytes + kFileHeaderBytes;
    const uint64_t infoSize = Get32(info);
    const auto width = static_cast<int32_t>(Get32(info + 4));
    const auto height = static_cast<int32_t>(Get32(info + 8));
    const uint32_t bits = Get16(info + 14);
    // Only uncompressed files (compression field 0) with positive width and height and 24 or 8
    // bits are accepted, so top-down files with a negative height are refused.
    if (infoSize < kInfoHeaderBytes || Get32(info + 16) != 0 || width <= 0 || height <= 0 || (bits != 24 && bits != 8))
        throw invalid;
    const uint64_t storage = Bitmap::RowBytesFor(width, static_cast<int>(bits)) * static_cast<uint64_t>(height);
    // Testing offset > size first keeps size - offset from wrapping. Pixel storage must fit
    // entirely inside the input.
    if (offset > size || size - offset < storage) throw invalid;

    Bitmap bitmap;
    bitmap.SetBitsPerPixel(static_cast<int>(bits));
    // The bitmap is left unpainted because the memcpy below overwrites every stored byte. Sizes
    // above kMaxBitmapBytes raise OutOfResources here.
    bitmap.SetSizeUnpainted(width, height);
    if (bits == 8) {
        uint32_t count = Get32(info + 32);
        // A count of 0, or one above 256, means a full table. The table starts after the declared
        // info size and must end by the pixel offset. Example: info size 40 and 256 colours occupy
        // bytes 54 to 1078, so the offset must be at least 1078.
        if (count == 0 || count > 256) count = 256;
        const uint64_t table = kFileHeaderBytes + infoSize;
        if (table + uint64_t{count} * 4 > offset) throw invalid;
        ColourTable colours{};
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = bytes + table + i * 4;
            colours[i] = ColourEntry{entry[0], entry[1], entry[2], 0};
        }
        bitmap.SetColours(colours, static_cast<int>(count));
    }
    // The rows lie in the file as the bitmap keeps them: bottom row first.
    std::memcpy(bitmap.MutableRow(height - 1), bytes + offset, static_cast<size_t>(storage));
    return bitmap;
}

}  // namespace pagefold
