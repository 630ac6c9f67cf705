// Windows bitmap files: the 54-byte header (and a 256-entry colour table for
// 8-bit bitmaps) followed by the pixel store exactly as Bitmap keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/bitmap.h"

namespace pagefold {

// The bitmap's info header (40 bytes) and, for an 8-bit bitmap, its 256-entry
// colour table: what precedes the rows in a file and in a metafile's copy.
std::vector<uint8_t> BitmapInfo(const Bitmap& bitmap);

// The whole file for `bitmap` (24-bit, or 8-bit with its colour table).
std::vector<uint8_t> EncodeBitmapFile(const Bitmap& bitmap);

// Writes the file in create mode: "Cannot create file %s" when it cannot be
// made, "Stream write error" when the disk takes fewer bytes.
void SaveBitmapToFile(const Bitmap& bitmap, const std::string& fileName);

// Reads an uncompressed 24-bit or 8-bit bottom-up bitmap file, the kind
// EncodeBitmapFile writes. Raises "Invalid bitmap" for anything else.
Bitmap DecodeBitmapFile(const uint8_t* bytes, size_t size);

}  // namespace pagefold
