// The one place that talks to the JPEG library. Fatal library errors come
// back as JpegError with the library's own message code; warnings are silent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/decode_limits.h"

namespace pagefold {

class Bitmap;

struct JpegHeader {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    // What showing the picture takes of the viewer's memory for pictures:
    // its bitmap and the library's working memory while it decodes.
    uint64_t MemoryToDecode = 0;
};

// Reads the frame header of the JPEG stream in `bytes`, requiring an image.
JpegHeader ReadJpegHeader(const uint8_t* bytes, size_t size);

// The same for the stream stored in `fd` at `start`, `length` bytes long,
// read only as far as the header goes (skipped segments are not read).
JpegHeader ReadJpegHeaderFromFile(int fd, int64_t start, int64_t length);

// The bytes the viewer's bitmap of a picture with `header` takes (24 bits a
// pixel, 8 for grayscale); past kMaxBitmapBytes the viewer refuses it.
uint64_t DecodedBytes(const JpegHeader& header);

// Decodes the stream into `bitmap` at full size: 24-bit blue, green, red, or
// 8-bit with a colour table when `quantize8Bit` is set or the picture is
// grayscale. Rows go straight into the bitmap. On an error the bitmap keeps
// what it holds at that moment (empty before the size is known, afterwards
// full-size with the rows not yet reached still white) and the error is
// raised: JpegError for the library's errors and for a picture past the scan or
// work limits, "Out of system resources" for a picture whose bitmap would
// pass the size limit or that does not fit the memory budget, DecodeStopped
// when a stop flag was raised, NoRoomAhead for a decoding ahead of need that
// found the budget full.
void DecodeJpeg(const uint8_t* bytes, size_t size, bool quantize8Bit, Bitmap& bitmap, const DecodeLimits& limits = {});

}  // namespace pagefold
