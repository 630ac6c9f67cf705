// Pictures turned upright as the maker turns them: every orientation, every
// pixel checked against the upright decode of the original, markers kept;
// pictures smaller than a block; folders' names in natural order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "album/album_writer.h"
#include "base/file_streams.h"
#include "pictures/bitmap.h"
#include "pictures/exif_writer.h"
#include "tests/support/fixtures.h"
#include "tools/orientation.h"
#include "tools/picture_list.h"

namespace pagefold {
namespace {

using test::AlbumPicture;
using test::Bytes;
using test::Decoded;
using test::PatternJpeg;
using test::SampledPattern;

struct Rgb3 {
    int r, g, b;
};

Rgb3 PixelOf(const Bitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.Row(y) + x * 3;
    return Rgb3{p[2], p[1], p[0]};
}

// Where stored pixel (xs, ys) of a ws x hs picture is shown under EXIF
// orientation `o`.
std::pair<int, int> Shown(int o, int xs, int ys, int ws, int hs) {
    switch (o) {
        case 2: return {ws - 1 - xs, ys};
        case 3: return {ws - 1 - xs, hs - 1 - ys};
        case 4: return {xs, hs - 1 - ys};
        case 5: return {ys, xs};
        case 6: return {hs - 1 - ys, xs};
        case 7: return {hs - 1 - ys, ws - 1 - xs};
        case 8: return {ys, ws - 1 - xs};
        default: return {xs, ys};
    }
}

// The largest difference of any channel between the picture in the album and
// the original shown upright, at the best of the alignments the trimmed edges
// allow.
int LargestDifference(const Bitmap& album, const Bitmap& stored, int o) {
    const int ws = stored.Width(), hs = stored.Height();
    const int wd = o >= 5 ? hs : ws, hd = o >= 5 ? ws : hs;
    Bitmap upright;
    upright.SetSize(wd, hd);
    for (int ys = 0; ys < hs; ++ys)
        for (int xs = 0; xs < ws; ++xs) {
            const auto [xd, yd] = Shown(o, xs, ys, ws, hs);
            std::copy_n(stored.Row(ys) + xs * 3, 3, upright.MutableRow(yd) + xd * 3);
        }
    int best = 1 << 30;
    for (int dx : {0, wd - album.Width()})
        for (int dy : {0, hd - album.Height()}) {
            int worst = 0;
            for (int y = 0; y < album.Height(); ++y)
                for (int x = 0; x < album.Width(); ++x) {
                    const Rgb3 a = PixelOf(album, x, y), u = PixelOf(upright, x + dx, y + dy);
                    worst = std::max({worst, std::abs(a.r - u.r), std::abs(a.g - u.g), std::abs(a.b - u.b)});
                }
            best = std::min(best, worst);
        }
    return best;
}

// The mean difference of all channels between the picture and the original
// shown upright, at the best alignment the trimmed edges allow: a turn that
// went wrong moves whole blocks, which no mean hides.
double MeanDifference(const Bitmap& album, const Bitmap& stored, int o) {
    const int ws = stored.Width(), hs = stored.Height();
    const int wd = o >= 5 ? hs : ws, hd = o >= 5 ? ws : hs;
    double best = 1e9;
    for (int dx : {0, wd - album.Width()})
        for (int dy : {0, hd - album.Height()}) {
            double sum = 0;
            for (int ys = 0; ys < hs; ++ys)
                for (int xs = 0; xs < ws; ++xs) {
                    const auto [xd, yd] = Shown(o, xs, ys, ws, hs);
                    const int x = xd - dx, y = yd - dy;
                    if (x < 0 || y < 0 || x >= album.Width() || y >= album.Height()) continue;
                    const Rgb3 a = PixelOf(album, x, y), u = PixelOf(stored, xs, ys);
                    sum += std::abs(a.r - u.r) + std::abs(a.g - u.g) + std::abs(a.b - u.b);
                }
            best = std::min(best, sum / (3.0 * album.Width() * album.Height()));
        }
    return best;
}

// A fake ICC profile segment, to see that markers come along.
Bytes WithIcc(const Bytes& jpeg) {
    const std::string payload = std::string("ICC_PROFILE") + '\0' + "\x01\x01pagefold test profile";
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    const size_t length = payload.size() + 2;
    for (uint8_t byte : {uint8_t{0xFF}, uint8_t{0xE2}, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)})
        out.push_back(byte);
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

bool Contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(UprightTurnTest, EveryOrientationIsTurnedUprightLosslesslyKeepingTheMarkers) {
    test::ScratchFolder folder_;
    test::WriteFile(folder_ / "viewer", Bytes{0x7F, 'E', 'L', 'F', 0, 0, 0, 0});
    for (const auto& [width, height] : {std::pair{48, 32}, std::pair{53, 37}}) {
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", orientation " + std::to_string(o));
            const Bytes stored = WithIcc(WithExif(PatternJpeg(width, height), ExifFields{o, ""}));
            const std::string path = folder_ / "picture.jpg";
            test::WriteFile(path, stored);
            MakeOptions options;
            options.Prepare = [](const std::string&, ReadOnlyFile& file, int64_t size) -> std::optional<Bytes> {
                Bytes bytes(static_cast<size_t>(size));
                file.Seek(0);
                file.ReadBuffer(bytes.data(), size);
                const int orientation = ReadOrientation(bytes);
                if (orientation == 1) return std::nullopt;
                return TurnUpright(bytes, orientation).Bytes;
            };
            MakeAlbum(folder_ / "album", folder_ / "viewer", {path}, options);
            const Bytes picture = AlbumPicture(folder_ / "album", 0);
            if (o == 1) {
                EXPECT_EQ(picture, stored) << "an upright picture goes in as it is";
                continue;
            }
            const Bitmap album = Decoded(picture);
            const int wd = o >= 5 ? height : width, hd = o >= 5 ? width : height;
            EXPECT_LE(wd - album.Width(), 15);
            EXPECT_LE(hd - album.Height(), 15);
            EXPECT_GE(album.Width(), wd - 15);
            if (width % 8 == 0 && height % 8 == 0) {
                EXPECT_EQ((std::pair{album.Width(), album.Height()}), (std::pair{wd, hd})) << "nothing trimmed";
            }
            EXPECT_LE(LargestDifference(album, Decoded(stored), o), 1) << "every pixel as the upright original";
            EXPECT_EQ(ReadOrientation(picture), 1) << "no reader turns it a second time";
            EXPECT_EQ(TurnedFromOrientation(picture), o);
            EXPECT_TRUE(Contains(picture, "pagefold test profile")) << "the ICC profile is kept";
        }
    }
}

// Pictures smaller than one block of their colour sampling, where a lossless
// turn has nothing it may keep: each comes out upright, or the maker says it
// did not turn it; never a scrambled picture reported as turned.
TEST(SmallPictureTest, EveryOrientationComesOutUprightWhateverItsSize) {
    for (bool fourByOne : {false, true}) {
        for (const auto& [width, height] : {std::pair{8, 8}, std::pair{10, 10}, std::pair{12, 16}, std::pair{16, 12},
                                            std::pair{17, 9}, std::pair{31, 9}, std::pair{33, 17}}) {
            const Bytes stored = SampledPattern(width, height, fourByOne);
            const Bitmap original = Decoded(stored);
            for (int o = 2; o <= 8; ++o) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                             (fourByOne ? " 4:1:1" : " 4:2:0") + ", orientation " + std::to_string(o));
                const UprightPicture upright = TurnUpright(WithExif(stored, ExifFields{o, ""}), o);
                const Bitmap turned = Decoded(upright.Bytes);
                const int wd = o >= 5 ? height : width, hd = o >= 5 ? width : height;
                EXPECT_EQ(turned.Width(), wd - upright.TrimmedColumns);
                EXPECT_EQ(turned.Height(), hd - upright.TrimmedRows);
                ASSERT_GT(turned.Width(), 0);
                ASSERT_GT(turned.Height(), 0);
                EXPECT_LE(MeanDifference(turned, original, o), 4.0)
                    << (upright.Reencoded ? "encoded again" : "lossless");
                EXPECT_EQ(ReadOrientation(upright.Bytes), 1);
                EXPECT_EQ(TurnedFromOrientation(upright.Bytes), o);
            }
        }
    }
}

TEST(NaturalOrderTest, NumbersCompareByValue) {
    const std::vector<std::string> sorted = {"IMG_1.jpg",  "IMG_2.jpg",   "img_3.JPG", "IMG_10.jpg", "IMG_010a.jpg",
                                             "IMG_11.jpg", "IMG_100.jpg", "photo",     "Photo 2",    "photo 10"};
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(NaturalLess(sorted[i], sorted[i + 1])) << sorted[i] << " < " << sorted[i + 1];
        EXPECT_FALSE(NaturalLess(sorted[i + 1], sorted[i])) << sorted[i + 1] << " !< " << sorted[i];
    }
}

}  // namespace
}  // namespace pagefold
