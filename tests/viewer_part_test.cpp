// The album's layout as the maker plans it and the viewer part every album
// carries: where pictures may start, what the viewer part is, and that an
// album for either system is an album.
#include <gtest/gtest.h>

#include "album/album_writer.h"
#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;

TEST(PlanOffsetsTest, PicturesMustStartBelowTwoGibibytes) {
    const int64_t limit = int64_t{1} << 31;
    const std::vector<std::string> names = {"a.jpg", "b.jpg"};
    EXPECT_EQ(PlanOffsets(limit - 1, {10}, {"a.jpg"}), std::vector<int32_t>{INT32_MAX});
    EXPECT_EQ(PlanOffsets(100, {10, 20}, names), (std::vector<int32_t>{100, 110}));
    EXPECT_THROW(PlanOffsets(limit, {10}, {"a.jpg"}), Exception);
    const std::string message = test::MessageOf([&] { PlanOffsets(limit - 10, {10, 20}, names); });
    EXPECT_EQ(message.rfind("b.jpg:", 0), 0u) << message;
}

// An album for either system is an album to --show, --list and make from:
// its viewer part starts with a Linux or a Windows program.
TEST(ViewerPartTest, AnAlbumStartsWithAProgramOfEitherSystem) {
    test::ScratchFolder folder;
    const Bytes picture = test::FlatJpeg(8, 8, test::kRed);
    struct Case {
        const char* name;
        Bytes viewer;
        bool album;
    };
    const Case cases[] = {
        {"a Linux viewer", {0x7F, 'E', 'L', 'F', 0, 0, 0, 0}, true},
        {"a Windows viewer", {'M', 'Z', 0x90, 0, 0, 0, 0, 0}, true},
        {"text", {'M', 'a', 'r', 'k', 0, 0, 0, 0}, false},
        {"half a Linux program's mark", {0x7F, 'E', 'L', 'X', 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(folder / "album",
                        test::RawAlbum(c.viewer, {picture}, test::TrueOffsets(c.viewer, {picture}), 1));
        std::string problem;
        ReadOnlyFile file(OpenRegularFile(folder / "album", problem));
        if (c.album)
            EXPECT_NO_THROW(CheckAlbum(file));
        else
            EXPECT_EQ(test::MessageOf([&] { CheckAlbum(file); }), "not an album: it does not start with a program");
    }
}

TEST(ViewerPartTest, IsWhatComesBeforeTheFirstPictureEndingInACountOfZero) {
    test::ScratchFolder folder;
    const Bytes viewer = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
    const Bytes picture = test::FlatJpeg(8, 8, test::kRed);
    struct Case {
        const char* name;
        Bytes file;
        int64_t length;  // -1: refused
    };
    const Case cases[] = {
        {"the viewer as built", viewer, 8},
        {"an album", test::RawAlbum(viewer, {picture, picture}, test::TrueOffsets(viewer, {picture, picture}), 2), 8},
        {"a viewer part without a count of 0",
         test::RawAlbum(Bytes{1, 2, 3, 4, 5, 6, 7, 8}, {picture}, test::TrueOffsets(viewer, {picture}), 1), -1},
        {"a first picture past the end", test::RawAlbum(viewer, {picture}, {1 << 30}, 1), -1},
        {"too short for a trailer", Bytes{0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(folder / "album", c.file);
        std::string problem;
        ReadOnlyFile file(OpenRegularFile(folder / "album", problem));
        if (c.length < 0) {
            EXPECT_THROW(ViewerPartLength(file), Exception);
        } else {
            EXPECT_EQ(ViewerPartLength(file), c.length);
        }
    }
}

}  // namespace
}  // namespace pagefold
