// Small fixtures the tests make for themselves: JPEG pictures of flat or
// split colours, albums, private temporary folders.
#pragma once

#include "base/errors.h"

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/jpeg_encoder.h"

namespace pagefold::test {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};

// A 24-bit bitmap whose every pixel differs from its neighbours: blue 10 x,
// green 100 + y, red 200 + x + y.
Bitmap ColourBitmap(int width, int height);

// A picture of one colour.
Bytes FlatJpeg(int width, int height, Rgb colour, const JpegEncoding& encoding = {});
// Left half `left`, right half `right`.
Bytes SplitJpeg(int width, int height, Rgb left, Rgb right, const JpegEncoding& encoding = {});
// Top half `top`, bottom half `bottom`.
Bytes TopBottomJpeg(int width, int height, Rgb top, Rgb bottom, const JpegEncoding& encoding = {});
// A one-component picture whose gray level rises from left to right.
Bytes GrayRampJpeg(int width, int height);
// Pixels top row first, R, G, B.
Bytes EncodeRgb(const Bytes& rgb, int width, int height, const JpegEncoding& encoding = {});

// Where the first marker FF `code` stands in a JPEG stream at or after
// `from` (the stream's size when there is none).
size_t FindMarker(const Bytes& bytes, uint8_t code, size_t from = 2);
// The same picture with another size in its frame header.
Bytes WithDeclaredSize(Bytes bytes, int width, int height);
// A progressive picture whose second scan names a component the frame does
// not have: its header reads, its scans fail to decode.
Bytes WithBrokenSecondScan(Bytes progressive);

// An album file's bytes laid out by hand, so that a test can make the
// trailer lie: viewer bytes, pictures, the given offsets, the given count.
Bytes RawAlbum(const Bytes& viewer, const std::vector<Bytes>& pictures, const std::vector<int32_t>& offsets,
               int32_t count);
// The offsets a well-made album of these pictures has.
std::vector<int32_t> TrueOffsets(const Bytes& viewer, const std::vector<Bytes>& pictures);

// A picture whose every pixel differs from its neighbours' in a way a turn
// or a mirror cannot hide (red grows to the right, green downwards, blue
// with both), with no chroma subsampling: a lossless turn moves every pixel.
Bytes PatternJpeg(int width, int height);
// A pattern picture with its colour sampled as cameras do: 2 x 2, or 4 x 1.
Bytes SampledPattern(int width, int height, bool fourByOne);
// The pixels of a JPEG picture, as the viewer decodes them.
Bitmap Decoded(const Bytes& jpeg);
// The bytes of picture `index` of the album at `path`.
Bytes AlbumPicture(const std::string& path, int index);

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
bool Exists(const std::string& path);

// The message of the error `action` raises, or "(no error)".
template <class F>
std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(no error)";
}

// A fresh folder removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Names in `folder` ending in `extension` that something other than a file
// holds: a named pipe made there on Linux; on Windows the device names every
// folder has (CON, NUL, COM1, LPT1).
std::vector<std::string> NamesHeldByNonFiles(const ScratchFolder& folder, const std::string& extension);
// True when no regular file has taken `path`, one of those names.
bool StillNoRegularFile(const std::string& path);

// Points TMPDIR at a scratch folder for the life of the object, so that the
// temporary copy lands there.
class PrivateTmpdir {
public:
    PrivateTmpdir();
    ~PrivateTmpdir();
    const ScratchFolder& Folder() const { return folder_; }

private:
    ScratchFolder folder_;
    std::string saved_;
    bool hadValue_ = false;
};

}  // namespace pagefold::test
