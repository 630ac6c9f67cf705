// The maker for real photo collections: pictures turned upright losslessly
// (every pixel checked against the upright decode of the original), markers
// kept, folders in natural order, sorting, progress only on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utime.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "album/album_format.h"
#include "album/album_writer.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "pictures/exif_writer.h"
#include "pictures/jpeg_image.h"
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
namespace fs = std::filesystem;

class UprightTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteFile(folder_ / "viewer", Bytes{0x7F, 'E', 'L', 'F', 0, 0, 0, 0}); }
    test::ScratchFolder folder_;
};

struct MakerOutput {
    int status = -1;
    std::string text;
};

// Runs the maker with `args`; with `terminal`, on a pseudo-terminal.
MakerOutput RunMaker(const std::vector<std::string>& args, bool terminal = false) {
    std::vector<char*> argv = {const_cast<char*>("pagefold-make")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    MakerOutput out;
    int fd = -1;
    pid_t child;
    if (terminal) {
        winsize size{24, 100, 0, 0};
        child = ::forkpty(&fd, nullptr, nullptr, &size);
    } else {
        int pipe[2];
        if (::pipe(pipe) != 0) return out;
        child = ::fork();
        if (child == 0) {
            ::dup2(pipe[1], 1);
            ::dup2(pipe[1], 2);
        }
        ::close(pipe[1]);
        fd = pipe[0];
    }
    if (child == 0) {
        ::execv(PAGEFOLD_MAKE_PATH, argv.data());
        ::_exit(127);
    }
    std::array<char, 4096> buffer{};
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        out.text.append(buffer.data(), static_cast<size_t>(got));
    ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Runs the maker and measures it: what it said, its exit code, its peak
// memory.
struct MeasuredRun {
    int status = -1;
    std::string text;
    long peakKb = 0;
};

MeasuredRun RunMakerMeasured(const std::vector<std::string>& args) {
    std::vector<char*> argv = {const_cast<char*>("pagefold-make")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    MeasuredRun run;
    int pipe[2];
    if (::pipe(pipe) != 0) return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::dup2(pipe[1], 2);
        ::alarm(120);  // a run that does not end fails, it does not hang the tests
        ::execv(PAGEFOLD_MAKE_PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::array<char, 4096> buffer{};
    ssize_t got;
    while ((got = ::read(pipe[0], buffer.data(), buffer.size())) > 0)
        run.text.append(buffer.data(), static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    return run;
}

// `jpeg` with segments of `marker` filling `bytes` right after its start.
Bytes WithSegmentsFirst(const Bytes& jpeg, uint8_t marker, size_t bytes) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (size_t filled = 0; filled < bytes; filled += 60000) {
        const size_t length = 60000 + 2;
        out.insert(out.end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        out.insert(out.end(), 60000, 'x');
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// A progressive picture whose last scan comes again `times` times over.
Bytes WithScanRepeated(const Bytes& progressive, int times) {
    size_t last = 0;
    for (size_t i = 0; i + 1 < progressive.size(); ++i)
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) last = i;
    Bytes out(progressive.begin(), progressive.end() - 2);
    const Bytes scan(progressive.begin() + static_cast<ptrdiff_t>(last), progressive.end() - 2);
    for (int i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

size_t ExifSegmentLength(const Bytes& jpeg) {
    for (size_t i = 2; i + 10 < jpeg.size(); i += 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3])) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] == 0xDA) break;
        if (jpeg[i + 1] == 0xE1 && std::memcmp(&jpeg[i + 4], "Exif", 4) == 0)
            return size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
    }
    return 0;
}

// Pictures a lossless turn once stopped the whole album for, or that made
// the turn take gigabytes or minutes: each is turned, or goes in as stored
// with one line saying why; the album is made either way, in little memory.
TEST_F(UprightTest, EveryPictureGoesInTurnedOrAsStoredWithinTheViewersLimits) {
    const Bytes pattern = PatternJpeg(48, 32);
    Bytes unended = WithExif(pattern, ExifFields{6, ""});
    unended.resize(unended.size() - 2);
    Bytes huge = WithExif(test::WithDeclaredSize(test::GrayRampJpeg(16, 16), 32000, 32000), ExifFields{6, ""});
    // The scan breaks off right after its header.
    for (size_t i = 0; i + 1 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xDA) {
            huge.resize(i + 20);
            break;
        }
    const Bytes progressive =
        WithExif(test::EncodeRgb(Bytes(48 * 32 * 3, 90), 48, 32, JpegEncoding{90, true}), ExifFields{6, ""});
    struct Case {
        const char* name;
        Bytes picture;
        int64_t sparseSize;  // the file made this long, its tail zeros; 0: as it is
        bool turned;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"4:1:1 colour, turned a quarter", WithExif(SampledPattern(64, 32, true), ExifFields{6, ""}), 0, true, ""},
        {"no end marker", unended, 0, true, ""},
        {"EXIF of 64 KB", WithExif(pattern, ExifFields{8, "", 64000}), 0, true, ""},
        {"EXIF after 300 KB of other segments", WithSegmentsFirst(WithExif(pattern, ExifFields{6, ""}), 0xE2, 300000),
         0, true, ""},
        {"a tail of 3 GB after the picture", WithExif(pattern, ExifFields{6, ""}), int64_t{3} << 30, true, ""},
        {"32000 x 32000 declared in a few hundred bytes", huge, 0, false,
         "MiB, more than the viewer has for all its pictures"},
        {"20000 scans", WithScanRepeated(progressive, 20000), 0, false, "takes more than 24 passes over it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ / "picture.jpg";
        test::WriteFile(path, c.picture);
        if (c.sparseSize) {
            ASSERT_EQ(::truncate(path.c_str(), c.sparseSize), 0);
        }
        const std::string album = folder_ / "album";
        const MeasuredRun run = RunMakerMeasured({"-o", album, "--viewer", folder_ / "viewer", path});
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_LT(run.peakKb, 128 * 1024) << "kB at the peak";
        const Bytes stored = AlbumPicture(album, 0);
        if (c.turned) {
            EXPECT_NE(run.text.find("1 turned upright"), std::string::npos) << run.text;
            EXPECT_EQ(ReadOrientation(stored), 1);
            EXPECT_GT(TurnedFromOrientation(stored), 1);
            const Bitmap turned = Decoded(stored);
            EXPECT_EQ(turned.Width() > turned.Height(), false) << "upright: a portrait";
        } else {
            EXPECT_NE(run.text.find("picture.jpg: not turned upright ("), std::string::npos) << run.text;
            EXPECT_NE(run.text.find(c.says), std::string::npos) << run.text;
            EXPECT_NE(run.text.find("1 left as stored"), std::string::npos) << run.text;
            EXPECT_EQ(stored, Bytes(c.picture.begin(), c.picture.end())) << "as stored";
        }
        if (std::string(c.name) == "EXIF of 64 KB") {
            EXPECT_EQ(ExifSegmentLength(stored), ExifSegmentLength(c.picture)) << "set in place, not rewritten";
        }
        if (c.sparseSize) {
            EXPECT_LT(stored.size(), c.picture.size() + 1000u) << "nothing past the end marker";
        }
        fs::remove(album);
    }
}

TEST_F(UprightTest, KeepOrientationPutsTheBytesInUnchangedAndListSaysWhatWasTurned) {
    const Bytes sideways = WithExif(PatternJpeg(32, 16), ExifFields{6, ""});
    test::WriteFile(folder_ / "a.jpg", sideways);
    ASSERT_EQ(RunMaker({"-o", folder_ / "kept", "--keep-orientation", folder_ / "a.jpg"}).status, 0);
    EXPECT_EQ(AlbumPicture(folder_ / "kept", 0), sideways);
    ASSERT_EQ(RunMaker({"-q", "-o", folder_ / "turned", folder_ / "a.jpg", folder_ / "a.jpg"}).status, 0);
    const MakerOutput kept = RunMaker({"--list", folder_ / "kept"});
    const MakerOutput turned = RunMaker({"--list", folder_ / "turned"});
    EXPECT_NE(kept.text.find("  6                32 x 16"), std::string::npos) << kept.text;
    EXPECT_NE(turned.text.find("  1 (turned, was 6) 16 x 32"), std::string::npos) << turned.text;
}

TEST_F(UprightTest, FoldersGiveTheirJpegsInNaturalOrderAndSortingAppliesToAll) {
    const std::string trip = folder_ / "Trip";
    fs::create_directories(trip + "/sub");
    const Bytes jpeg = test::FlatJpeg(8, 8, test::kRed);
    // Names and times: the EXIF time decides --sort time where there is one.
    test::WriteFile(trip + "/IMG_10.jpg", WithExif(jpeg, ExifFields{0, "2024:05:03 10:00:00"}));
    test::WriteFile(trip + "/IMG_2.JPEG", WithExif(jpeg, ExifFields{0, "2024:05:01 10:00:00"}));
    test::WriteFile(trip + "/holiday", jpeg);  // a JPEG by its content, whatever its name
    test::WriteFile(trip + "/notes.txt", {'h', 'i'});
    test::WriteFile(trip + "/clip.mp4", {0, 0, 0, 0x18});
    test::WriteFile(trip + "/sub/IMG_1.jpg", jpeg);  // sub-folders are not looked into
    const timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 86400 * 3650, 0}};
    ::utimensat(AT_FDCWD, (trip + "/holiday").c_str(), old, 0);  // taken ten years ago, by its file time

    const PictureList list = ExpandArguments({trip, folder_ / "viewer"});
    EXPECT_EQ(list.Pictures, (std::vector<std::string>{trip + "/holiday", trip + "/IMG_2.JPEG", trip + "/IMG_10.jpg",
                                                       folder_ / "viewer"}));
    ASSERT_EQ(list.Skipped.size(), 1u);
    EXPECT_EQ(list.Skipped[0].Names, (std::vector<std::string>{"clip.mp4", "notes.txt"}));

    std::vector<std::string> byTime = {trip + "/IMG_10.jpg", trip + "/IMG_2.JPEG", trip + "/holiday"};
    SortPictures(byTime, SortOrder::Time);
    EXPECT_EQ(byTime, (std::vector<std::string>{trip + "/holiday", trip + "/IMG_2.JPEG", trip + "/IMG_10.jpg"}));
    std::vector<std::string> byName = {trip + "/IMG_10.jpg", folder_ / "b/IMG_9.jpg", trip + "/IMG_2.JPEG"};
    SortPictures(byName, SortOrder::Name);
    EXPECT_EQ(byName, (std::vector<std::string>{trip + "/IMG_2.JPEG", folder_ / "b/IMG_9.jpg", trip + "/IMG_10.jpg"}));

    // The maker: one line names what was skipped; an explicit file that is no
    // JPEG is still refused.
    const MakerOutput made = RunMaker({"-o", folder_ / "album", trip});
    EXPECT_EQ(made.status, 0) << made.text;
    EXPECT_NE(made.text.find(trip + ": skipped 2 files that are not JPEG: clip.mp4 notes.txt"), std::string::npos)
        << made.text;
    const MakerOutput refused = RunMaker({"-o", folder_ / "album2", trip, trip + "/notes.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.text.find("notes.txt: not a JPEG picture"), std::string::npos) << refused.text;
    EXPECT_FALSE(test::Exists(folder_ / "album2"));
    const MakerOutput quiet = RunMaker({"-q", "-o", folder_ / "album3", trip});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.text, "") << "--quiet says nothing but errors";
}

// What a folder holds that is not a picture the maker can read is named, a
// line for each reason; nothing in it blocks the maker.
TEST_F(UprightTest, AFolderNamesWhatItLeftOutAndWhy) {
    const std::string trip = folder_ / "Trip";
    fs::create_directories(trip);
    test::WriteFile(trip + "/IMG_1.jpg", test::FlatJpeg(8, 8, test::kRed));
    ASSERT_EQ(::symlink("gone.jpg", (trip + "/IMG_2.jpg").c_str()), 0);
    ASSERT_EQ(::symlink("IMG_3.jpg", (trip + "/IMG_3.jpg").c_str()), 0);  // leads to itself
    ASSERT_EQ(::mkfifo((trip + "/IMG_4.jpg").c_str(), 0600), 0);
    test::WriteFile(trip + "/IMG_5.jpg", test::FlatJpeg(8, 8, test::kBlue));
    ::chmod((trip + "/IMG_5.jpg").c_str(), 0);
    const bool canReadAnything = ::geteuid() == 0;  // root reads a file of mode 0 all the same

    const MakerOutput made = RunMaker({"-o", folder_ / "album", trip});
    EXPECT_EQ(made.status, 0) << made.text;
    EXPECT_NE(made.text.find(trip + ": skipped 2 links that lead nowhere: IMG_2.jpg IMG_3.jpg"), std::string::npos)
        << made.text;
    EXPECT_NE(made.text.find(trip + ": skipped 1 file that is not JPEG: IMG_4.jpg"), std::string::npos) << made.text;
    if (!canReadAnything) {
        EXPECT_NE(made.text.find(trip + ": skipped 1 file that cannot be read: IMG_5.jpg (Permission denied)"),
                  std::string::npos)
            << made.text;
    }
    EXPECT_NE(made.text.find(canReadAnything ? ": 2 pictures" : ": 1 picture"), std::string::npos) << made.text;
}

TEST_F(UprightTest, ProgressShowsOnATerminalOnly) {
    // Two pictures of 250 MB (small JPEGs with long tails): the making takes
    // longer than a moment.
    for (const char* name : {"one.jpg", "two.jpg"}) {
        test::WriteFile(folder_ / name, test::FlatJpeg(8, 8, test::kBlue));
        ASSERT_EQ(::truncate((folder_ / name).c_str(), 250 << 20), 0);
    }
    const std::vector<std::string> args = {"-o", folder_ / "album", folder_ / "one.jpg", folder_ / "two.jpg"};
    const MakerOutput terminal = RunMaker(args, true);
    EXPECT_EQ(terminal.status, 0) << terminal.text;
    // Pictures done of all, megabytes written (the viewer's part included),
    // the picture: drawn once the making has taken more than a moment (after
    // the first picture or only after the second, as the machine's speed
    // has it).
    const size_t drawn = terminal.text.find("/2 pictures  ");
    ASSERT_NE(drawn, std::string::npos) << terminal.text;
    EXPECT_TRUE(terminal.text.compare(drawn - 5, 5, "\r\033[K1") == 0 ||
                terminal.text.compare(drawn - 5, 5, "\r\033[K2") == 0)
        << terminal.text;
    EXPECT_NE(terminal.text.find(" MB  ", drawn), std::string::npos) << terminal.text;
    EXPECT_NE(terminal.text.find("\r\033[K"), std::string::npos) << "the line is cleared";
    EXPECT_NE(terminal.text.find("made " + (folder_ / "album") + ": 2 pictures"), std::string::npos);
    const MakerOutput piped = RunMaker(args);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.text.find("pictures  "), std::string::npos) << piped.text;
    EXPECT_EQ(piped.text.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace pagefold
