// The decoder against libjpeg's own output: every pixel of pictures of
// awkward sizes, baseline and progressive, colour and grayscale, compared
// with what djpeg (libjpeg-turbo's own program, with the viewer's settings:
// floating-point DCT; grayscale quantised to 236 levels) makes of the same
// file.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/jpeg_image.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;

// A picture with detail everywhere: no two neighbours alike.
Bytes Pattern(int width, int height, int components, bool progressive) {
    Bytes pixels(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                pixels[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + (x * y) % 17 * 7) % 256);
    return EncodeJpeg(pixels.data(), width, height, components, JpegEncoding{85, progressive, true});
}

struct Rgb3 {
    int r, g, b;
    bool operator==(const Rgb3&) const = default;
};

Rgb3 PixelOf(const Bitmap& bitmap, int x, int y) {
    if (bitmap.BitsPerPixel() == 8) {
        const ColourEntry& entry = bitmap.Colours()[bitmap.Row(y)[x]];
        return Rgb3{entry.red, entry.green, entry.blue};
    }
    const uint8_t* p = bitmap.Row(y) + x * 3;
    return Rgb3{p[2], p[1], p[0]};
}

// libjpeg's own decoder program: the one on the PATH, or on Windows the one
// built with the library the program links.
#ifdef PAGEFOLD_DJPEG
constexpr const char* kDjpeg = PAGEFOLD_DJPEG;
#else
constexpr const char* kDjpeg = "djpeg";
#endif

// Runs djpeg with `arguments`: its exit status, or -1 when it could not be
// started. On Windows it is started directly, with no shell in between.
int RunDjpeg(const std::vector<std::string>& arguments) {
#ifdef _WIN32
    std::vector<std::string> quoted;
    for (const std::string& argument : arguments)
        quoted.push_back(argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"");
    std::vector<const char*> argv = {kDjpeg};
    for (const std::string& argument : quoted) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return static_cast<int>(_spawnv(_P_WAIT, kDjpeg, argv.data()));
#else
    std::string command = kDjpeg;
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return std::system(command.c_str());
#endif
}

TEST(DecoderMatrixTest, EveryPixelAsLibjpegDecodesIt) {
    test::ScratchFolder folder;
    const std::pair<int, int> sizes[] = {{35, 39}, {1, 1}, {17, 1}, {1, 17}, {8, 8}, {33, 7}, {64, 48}, {257, 3}};
    for (const auto& [width, height] : sizes)
        for (bool progressive : {false, true})
            for (int components : {3, 1}) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                             (progressive ? " progressive" : " baseline") + (components == 3 ? " colour" : " gray"));
                const std::string jpeg = folder / "in.jpg", bmp = folder / "out.bmp";
                const Bytes bytes = Pattern(width, height, components, progressive);
                test::WriteFile(jpeg, bytes);
                std::vector<std::string> arguments = {"-dct", "float", "-bmp", "-outfile", bmp, jpeg};
                if (components == 1) arguments.insert(arguments.begin(), {"-colors", "236"});
                errno = 0;
                ASSERT_EQ(RunDjpeg(arguments), 0)
                    << kDjpeg << " " << ::testing::PrintToString(arguments) << ": " << std::strerror(errno);
                const Bytes reference = test::ReadFile(bmp);
                const Bitmap expected = DecodeBitmapFile(reference.data(), reference.size());

                JpegImage picture;
                picture.LoadFromBytes(bytes);
                const Bitmap& decoded = picture.Decoded();
                ASSERT_EQ(decoded.Width(), expected.Width());
                ASSERT_EQ(decoded.Height(), expected.Height());
                EXPECT_EQ(decoded.BitsPerPixel(), components == 1 ? 8 : 24);
                int differing = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (!(PixelOf(decoded, x, y) == PixelOf(expected, x, y))) ++differing;
                EXPECT_EQ(differing, 0) << "pixels unlike libjpeg's";
            }
}

}  // namespace
}  // namespace pagefold
