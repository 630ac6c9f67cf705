/*
 * Builds the inputs tests need: JPEG streams encoded from generated pixel grids, byte-level edits
 * of frame and scan headers, album bytes with a hand-chosen trailer, whole-file reads and writes,
 * and folders that vanish with their contents. Picture makers fill an R, G, B buffer row by row
 * from a colour function and hand it to EncodeRgb. PrivateTmpdir holds a ScratchFolder member,
 * built before its constructor body runs, so TMPDIR only ever names a folder that exists; its
 * destructor restores TMPDIR before the member's destructor deletes the folder.
 */
#include "tests/support/fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "album/album_format.h"
#include "base/file_streams.h"
#include "base/little_endian.h"
#include "pictures/jpeg_image.h"

namespace pagefold::test {

// Three interleaved components per pixel, top row first.
Bytes EncodeRgb(const Bytes& rgb, int width, int height, const JpegEncoding& encoding) {
    return EncodeJpeg(rgb.data(), width, height, 3, encoding);
}

namespace {
template <class ColourAt>
Bytes Paint(int width, int height, ColourAt colourAt, const JpegEncoding& encoding) {
    // Sizes are widened to size_t before multiplying, so large pictures do not overflow int
    // arithmetic.
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(x, y);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return EncodeRgb(rgb, width, height, encoding);
}
}  // namespace

// Stores blue, green, red per pixel; one column to the right adds 10 to blue and 1 to red, so
// neighbours always differ.
Bitmap ColourBitmap(int width, int height) {
    Bitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.MutableRow(y) + x * 3;
            p[0] = static_cast<uint8_t>(10 * x);       // blue
            p[1] = static_cast<uint8_t>(100 + y);      // green
            p[2] = static_cast<uint8_t>(200 + x + y);  // red
        }
    return bitmap;
}

Bytes FlatJpeg(int width, int height, Rgb colour, const JpegEncoding& encoding) {
    return Paint(
        width, height, [&](int, int) { return colour; }, encoding);
}

Bytes SplitJpeg(int width, int height, Rgb left, Rgb right, const JpegEncoding& encoding) {
    // With an odd width the right half is wider: width 5 gives columns 0-1 left, 2-4 right.
    return Paint(
        width, height, [&](int x, int) { return x < width / 2 ? left : right; }, encoding);
}

Bytes TopBottomJpeg(int width, int height, Rgb top, Rgb bottom, const JpegEncoding& encoding) {
    return Paint(
        width, height, [&](int, int y) { return y < height / 2 ? top : bottom; }, encoding);
}

Bytes GrayRampJpeg(int width, int height) {
    Bytes gray(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gray[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(x * 255 / (width - 1));
    return EncodeJpeg(gray.data(), width, height, 1, JpegEncoding{95});
}

// Stops one byte early so bytes[i + 1] stays in range; the default start skips the stream's first
// two bytes.
size_t FindMarker(const Bytes& bytes, uint8_t code, size_t from) {
    for (size_t i = from; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
    return bytes.size();
}

Bytes WithDeclaredSize(Bytes bytes, int width, int height) {
    // Baseline, extended or progressive: the first frame header there is.
    const size_t sof = std::min({FindMarker(bytes, 0xC0), FindMarker(bytes, 0xC1), FindMarker(bytes, 0xC2)});
    // Also catches the case of no frame header at all, where sof equals the size.
    if (sof + 9 > bytes.size()) throw std::runtime_error("no frame header");
    // After FF Cx come a two-byte length and a one-byte precision, then height and width, each
    // big-endian: height 300 becomes 0x01, 0x2C.
    bytes[sof + 5] = static_cast<uint8_t>(height >> 8);
    bytes[sof + 6] = static_cast<uint8_t>(height);
    bytes[sof + 7] = static_cast<uint8_t>(width >> 8);
    bytes[sof + 8] = static_cast<uint8_t>(width);
    return bytes;
}

Bytes WithBrokenSecondScan(Bytes progressive) {
    // Searching from two past the first scan marker keeps it from being found again; without a
    // first one the search starts past the end and yields the size, and the check below throws.
    const size_t second = FindMarker(progressive, 0xDA, FindMarker(progressive, 0xDA) + 2);
    if (second + 6 > progressive.size()) throw std::runtime_error("not two scans");
    // After FF DA come a two-byte length and the component count, so byte 5 is the first component
    // selector.
    progressive[second + 5] = 0x77;  // the selector of the scan's first component
    return progressive;
}

namespace {}  // namespace

// The layout is viewer bytes, the pictures back to back, one 32-bit value per offset, then the
// count last; nothing is checked, so a test can give offsets or a count that disagree with the
// pictures.
Bytes RawAlbum(const Bytes& viewer, const std::vector<Bytes>& pictures, const std::vector<int32_t>& offsets,
               int32_t count) {
    Bytes album = viewer;
    for (const Bytes& picture : pictures) album.insert(album.end(), picture.begin(), picture.end());
    for (int32_t offset : offsets) Put32(album, static_cast<uint32_t>(offset));
    Put32(album, static_cast<uint32_t>(count));
    return album;
}

// Each picture starts where the one before ended: an 8-byte viewer and pictures of 100 and 50
// bytes give {8, 108}.
std::vector<int32_t> TrueOffsets(const Bytes& viewer, const std::vector<Bytes>& pictures) {
    std::vector<int32_t> offsets;
    auto offset = static_cast<int32_t>(viewer.size());
    for (const Bytes& picture : pictures) {
        offsets.push_back(offset);
        offset += static_cast<int32_t>(picture.size());
    }
    return offsets;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // Binary mode keeps bytes unchanged on Windows; the iterators read to the end of the file.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open sets the stream's fail bit and write leaves it set, so this one check after
    // writing covers both.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// Sets the environment variable `name` to `value`, or removes it (nullptr).
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    // On Windows, setting a variable to an empty value removes it.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

}  // namespace

bool Exists(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link still counts as present.
    return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

ScratchFolder::ScratchFolder() {
    // A name nobody had: made new, or another one tried.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("pagefold-test." + std::to_string(random()));
        std::error_code error;
        // create_directory yields false when the name is taken, so an existing folder is never
        // reused; after 100 taken names the constructor throws.
        if (std::filesystem::create_directory(candidate, error)) {
            // Only the owner keeps any rights; a failure here is not reported.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Make folders a test locked writable again so that everything goes.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Owner rights are added before the walk descends, so a folder a test locked can be listed
        // and emptied; links are skipped so that nothing outside the folder is changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

Bytes PatternJpeg(int width, int height) {
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        }
    // No chroma subsampling: a lossless turn then moves every decoded pixel
    // exactly.
    return EncodeRgb(rgb, width, height, JpegEncoding{92, false, false});
}

Bytes SampledPattern(int width, int height, bool fourByOne) {
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // std::max keeps a one-pixel-wide or one-pixel-high picture from dividing by zero.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
            p[2] = 128;
        }
    JpegEncoding encoding{92, false, true};
    encoding.Subsample4x1 = fourByOne;
    return EncodeRgb(rgb, width, height, encoding);
}

// Goes through JpegImage, the same decoding path the viewer uses.
Bitmap Decoded(const Bytes& jpeg) {
    JpegImage image;
    image.LoadFromBytes(jpeg);
    return image.Decoded();
}

Bytes AlbumPicture(const std::string& album, int index) {
    std::string problem;
    ReadOnlyFile file(OpenRegularFile(album, problem));
    const AlbumTrailer trailer = ReadTrailer(file);
    return ReadExtent(file, trailer.Offsets, index);
}

std::vector<std::string> NamesHeldByNonFiles(const ScratchFolder& folder, const std::string& extension) {
#ifdef _WIN32
    std::vector<std::string> names;
    // Each device name with the extension, plus bare NUL.
    for (const char* device : {"CON", "nul", "COM1", "LPT1"}) names.push_back(folder / (device + ("." + extension)));
    names.push_back(folder / "NUL");
    return names;
#else
    const std::string fifo = folder / ("fifo." + extension);
    // Made with owner-only rights; if it cannot be made the fixture throws rather than return a
    // name nothing holds.
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make the named pipe " + fifo);
    return {fifo};
#endif
}

bool StillNoRegularFile(const std::string& path) {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(path, error).type();
#ifdef _WIN32
    return type != std::filesystem::file_type::regular;
#else
    // On Windows anything but a regular file passes; elsewhere the name must still be the pipe
    // made above.
    return type == std::filesystem::file_type::fifo;
#endif
}

PrivateTmpdir::PrivateTmpdir() {
    // Whether TMPDIR was set is kept apart from its value, so the destructor can tell an unset
    // variable from an empty one.
    if (const char* value = std::getenv("TMPDIR")) {
        saved_ = value;
        hadValue_ = true;
    }
    SetVariable("TMPDIR", folder_.Path().c_str());
}

PrivateTmpdir::~PrivateTmpdir() { SetVariable("TMPDIR", hadValue_ ? saved_.c_str() : nullptr); }

}  // namespace pagefold::test
