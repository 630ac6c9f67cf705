// The album trailer and picture extents, read from files laid out by hand so
// that the trailer can lie.
#include <gtest/gtest.h>

#include "album/album_format.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;

// Writes the bytes into a scratch folder and keeps the file open read-only. folder_ is declared
// before file_, so the file is closed before the folder is removed.
class AlbumFile {
public:
    explicit AlbumFile(const Bytes& bytes) {
        test::WriteFile(folder_ / "album", bytes);
        std::string problem;
        // The problem text is not checked; each test's layout makes the open succeed.
        file_.emplace(OpenRegularFile(folder_ / "album", problem));
    }
    ReadOnlyFile& File() { return *file_; }

private:
    test::ScratchFolder folder_;
    std::optional<ReadOnlyFile> file_;
};

// Fourteen bytes ahead of the pictures, so the first picture starts at offset 14.
const Bytes kViewer = {'E', 'L', 'F', ' ', 'v', 'i', 'e', 'w', 'e', 'r', 0, 0, 0, 0};
const std::vector<Bytes> kPictures = {
    {0xFF, 0xD8, 1, 1, 0xFF, 0xD9}, {0xFF, 0xD8, 2, 2, 2, 0xFF, 0xD9}, {0xFF, 0xD8, 3, 0xFF, 0xD9}};

TEST(AlbumFormatTest, TrailerGivesCountAndOffsets) {
    AlbumFile album(test::RawAlbum(kViewer, kPictures, test::TrueOffsets(kViewer, kPictures), 3));
    const AlbumTrailer trailer = ReadTrailer(album.File());
    EXPECT_EQ(trailer.Count, 3);
    // 14, then 14 + 6 = 20, then 20 + 7 = 27, from the picture sizes 6, 7 and 5.
    EXPECT_EQ(trailer.Offsets, (std::vector<int32_t>{14, 20, 27}));
}

TEST(AlbumFormatTest, LyingOrShortTrailersAreReadErrors) {
    struct Case {
        const char* name;
        Bytes file;
        // No real count is -1000, so that value marks the cases that must throw.
        int32_t count;  // -1000: expect a read error
    };
    const Bytes hundred(100, 0xAB);
    auto withCount = [](Bytes bytes, int32_t count) {
        const auto bits = static_cast<uint32_t>(count);
        // Appends the count as four little-endian bytes after the given bytes.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
        return bytes;
    };
    // The trailer is a table of count int32 offsets followed by the count itself. With 100 bytes
    // before a 4-byte count, count 25 needs 100 bytes of table and starts it at offset 0. Count 26
    // would need 104 bytes, and 0x7FFFFFFF or a negative count cannot fit at all. The bare viewer
    // ends in four zero bytes, which read as count 0.
    const std::vector<Case> cases = {
        {"empty file", {}, -1000},
        {"three bytes", {0, 0, 0}, -1000},
        {"bare viewer: count 0", kViewer, 0},
        {"count only", {0, 0, 0, 0}, 0},
        {"negative count", withCount(hundred, -1), -1000},
        {"most negative count", withCount(hundred, INT32_MIN), -1000},
        {"count 0x7FFFFFFF", withCount(hundred, 0x7FFFFFFF), -1000},
        {"table would start before the file", withCount(hundred, 26), -1000},
        {"table starts at offset 0", withCount(hundred, 25), 25},
    };
    for (const Case& c : cases) {
        AlbumFile album(c.file);
        if (c.count == -1000) {
            try {
                ReadTrailer(album.File());
                ADD_FAILURE() << c.name << ": no error";
            } catch (const Exception& error) {
                // Every rejected trailer surfaces as the same stream read error, whatever the
                // reason.
                EXPECT_STREQ(error.what(), "Stream read error") << c.name;
            }
        } else {
            EXPECT_EQ(ReadTrailer(album.File()).Count, c.count) << c.name;
        }
    }
}

TEST(AlbumFormatTest, ExtentsRunFromOneOffsetToTheNextAndTheLastToTheTable) {
    AlbumFile album(test::RawAlbum(kViewer, kPictures, test::TrueOffsets(kViewer, kPictures), 3));
    const AlbumTrailer trailer = ReadTrailer(album.File());
    for (int32_t i = 0; i < 3; ++i) {
        // Each extent runs from its offset to the next one; the last runs to the start of the
        // offset table, 32 here.
        EXPECT_EQ(ExtentLength(trailer.Offsets, i, album.File().Size()), static_cast<int64_t>(kPictures[i].size()));
        EXPECT_EQ(ReadExtent(album.File(), trailer.Offsets, i), kPictures[static_cast<size_t>(i)]) << "picture " << i;
    }
}

TEST(AlbumFormatTest, DamagedOffsetTables) {
    const Bytes pictures = test::RawAlbum(kViewer, kPictures, {}, 0);
    // With no offsets and count 0, RawAlbum appends only the 4-byte count, so the table of a
    // damaged file starts at 14 + 6 + 7 + 5 = 32.
    const int32_t end = static_cast<int32_t>(pictures.size()) - 4;  // where the table starts
    struct Case {
        const char* name;
        std::vector<int32_t> offsets;
        int32_t index;
        bool readError;
    };
    // A zero-length extent is not an error: the expectation below compares it with the whole album
    // file, table included.
    const std::vector<Case> cases = {
        {"equal offsets: length 0 reads the whole file", {14, 14, 27}, 0, false},
        {"offset past the end", {14, 20, 5000}, 1, true},
        {"last offset past the end", {14, 20, 5000}, 2, true},
        {"decreasing offsets", {20, 14, 27}, 0, true},
        {"negative offset", {-8, 20, 27}, 0, true},
        {"last picture starts at the table: length 0", {14, 20, end}, 2, false},
    };
    for (const Case& c : cases) {
        // Drops the four-byte count, then appends the case's offsets and count 3, so each case
        // gets a new trailer after the same pictures.
        Bytes file(pictures.begin(), pictures.end() - 4);
        file = test::RawAlbum(file, {}, c.offsets, 3);
        AlbumFile album(file);
        const AlbumTrailer trailer = ReadTrailer(album.File());
        if (c.readError) {
            try {
                ReadExtent(album.File(), trailer.Offsets, c.index);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const Exception& error) {
                EXPECT_STREQ(error.what(), "Stream read error") << c.name;
            }
        } else {
            EXPECT_EQ(ReadExtent(album.File(), trailer.Offsets, c.index), file) << c.name;
        }
    }
}

}  // namespace
}  // namespace pagefold
