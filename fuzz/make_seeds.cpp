// Writes each fuzz target's seed corpus: small inputs of every kind the
// target reads, made here so that nothing comes from elsewhere.
//
//   make-fuzz-seeds FOLDER   (makes FOLDER/<target>/...)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/exif_writer.h"
#include "pictures/jpeg_encoder.h"
#include "pictures/metafile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Creating the parent folders first lets a path such as root / "turn/exif-3" be written on an
// empty root.
void Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pattern i * 7 % 251 makes the same pixels on every run, so each seed comes out identical.
// The quality is 75.
Bytes Jpeg(int width, int height, int components, bool progressive) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    return pagefold::EncodeJpeg(pixels.data(), width, height, components, pagefold::JpegEncoding{75, progressive});
}

// Same pattern as Jpeg, but with the caller's full encoding settings, for the 4:4:4 and 4:1:1
// seeds.
Bytes Encoded(int width, int height, int components, const pagefold::JpegEncoding& encoding) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    return pagefold::EncodeJpeg(pixels.data(), width, height, components, encoding);
}

// Prepends the control byte each target reads first. It is the pixel format bit for fuzz_jpeg, the
// extension index for fuzz_picture_files (0 .jpg, 2 .bmp, 4 .wmf, 5 .EMF) and the mode for
// fuzz_turn.
Bytes With(uint8_t first, const Bytes& rest) {
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path root = argv[1];
    const Bytes colour = Jpeg(24, 16, 3, false), progressive = Jpeg(24, 16, 3, true), gray = Jpeg(9, 7, 1, false);

    Write(root / "jpeg/colour", With(0, colour));
    Write(root / "jpeg/colour-8bit", With(1, colour));
    Write(root / "jpeg/progressive", With(0, progressive));
    Write(root / "jpeg/gray", With(0, gray));

    // Four leading bytes, then the colour and gray pictures back to back, then their offsets (4
    // and 4 + colour.size()) and finally the count of 2.
    Bytes album = {0x7F, 'E', 'L', 'F'};
    std::vector<int32_t> offsets;
    for (const Bytes* picture : {&colour, &gray}) {
        offsets.push_back(static_cast<int32_t>(album.size()));
        album.insert(album.end(), picture->begin(), picture->end());
    }
    for (int32_t offset : offsets) pagefold::Put32(album, static_cast<uint32_t>(offset));
    pagefold::Put32(album, 2);
    Write(root / "album/two-pictures", album);
    // Three bytes and then a count of zero: a trailer with no offsets.
    Write(root / "album/empty-album", Bytes{1, 2, 3, 0, 0, 0, 0});
    Write(root / "album_list/two-pictures", album);
    Write(root / "album_list/empty-album", Bytes{1, 2, 3, 0, 0, 0, 0});
    Bytes equal = album;  // every offset the same: each extent is then the whole file
    // These words go after the original trailer, so the trailer read from the end is now a count
    // of 4 after four offsets of 4.
    for (int i = 0; i < 4; ++i) pagefold::Put32(equal, 4);
    pagefold::Put32(equal, 4);
    Write(root / "album_list/equal-offsets", equal);

    pagefold::Bitmap bitmap;
    // SetSize paints the 5 x 3 24-bit bitmap white. The metafile records it stretched over its
    // whole 5 x 3 area.
    bitmap.SetSize(5, 3);
    const Bytes bmp = pagefold::EncodeBitmapFile(bitmap);
    pagefold::Metafile metafile;
    metafile.SetWidth(5);
    metafile.SetHeight(3);
    {
        pagefold::MetafileCanvas canvas(metafile, pagefold::ReferenceDevice{320, 240, 1024, 768});
        canvas.StretchDraw(pagefold::Rect{0, 0, 5, 3}, bitmap);
    }
    Write(root / "picture_files/jpeg", With(0, colour));
    Write(root / "picture_files/bitmap", With(2, bmp));
    Write(root / "picture_files/wmf", With(4, metafile.PlaceableBytes()));
    Write(root / "picture_files/emf", With(5, metafile.EnhancedBytes()));

    // The turn: whole pictures stored sideways (4:2:0, 4:4:4, gray,
    // progressive, 4:1:1), and EXIF blocks alone.
    for (const auto& [name, picture] : {std::pair{"colour", colour},
                                        {"progressive", progressive},
                                        {"gray", gray},
                                        {"full-colour", Encoded(24, 16, 3, pagefold::JpegEncoding{75, false, false})},
                                        {"4-1-1", Encoded(40, 16, 3, [] {
                                             pagefold::JpegEncoding e;
                                             e.Subsample4x1 = true;
                                             return e;
                                         }())}})
        for (int orientation : {3, 6, 7}) {
            // Each picture is given EXIF orientation 3, 6 or 7. Control byte 0 makes fuzz_turn
            // take the bytes as a whole picture.
            const Bytes sideways =
                pagefold::WithExif(picture, pagefold::ExifFields{orientation, "2024:05:01 10:00:00"});
            Write(root / ("turn/" + std::string(name) + "-" + std::to_string(orientation)), With(0, sideways));
            if (std::string(name) == "colour") {
                // The EXIF block alone, from its TIFF header on.
                const size_t length = size_t{sideways[4]} << 8 | sideways[5];
                Write(root / ("turn/exif-" + std::to_string(orientation)),
                      With(0x80, Bytes(sideways.begin() + 12, sideways.begin() + 4 + static_cast<ptrdiff_t>(length))));
            }
        }

    // The first byte is the filter, the second the number, and the rest is the chosen name.
    Write(root / "export_names/photo", Bytes{1, 3, 'p', 'h', 'o', 't', 'o'});
    Write(root / "export_names/jpg-inside", Bytes{2, 12, 'm', 'y', '.', 'j', 'p', 'g', '.', 'x'});
    Write(root / "export_names/short", Bytes{3, 1, 'a'});
    return 0;
}
