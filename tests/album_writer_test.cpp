// pagefold-make, run as a user runs it: the album it writes, its listing, and
// the inputs it refuses without leaving anything behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "album/album_writer.h"
#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "tests/support/fixtures.h"
#include "tests/support/wait.h"

namespace pagefold {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

struct MakerRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `program` (the maker, or an album as one with --make) with `args`.
MakerRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = program;
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " 2>&1";
    MakerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the maker (behind `prefix`, a command such as "timeout 60 ").
MakerRun RunMaker(const std::vector<std::string>& args, const std::string& prefix = "") {
    return RunProgram(prefix + Quote(PAGEFOLD_MAKE_PATH), args);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(folder_ / "viewer", viewer_);
        pictures_ = {test::FlatJpeg(40, 30, test::kRed), test::SplitJpeg(16, 64, test::kBlue, test::kWhite, {80, true}),
                     test::GrayRampJpeg(33, 7)};
        for (size_t i = 0; i < pictures_.size(); ++i) {
            names_.push_back(folder_ / ("p" + std::to_string(i) + ".jpg"));
            test::WriteFile(names_.back(), pictures_[i]);
        }
    }
    std::vector<std::string> MakeArgs(const std::string& output, std::vector<std::string> pictures) {
        std::vector<std::string> args = {"-o", output, "--viewer", folder_ / "viewer"};
        args.insert(args.end(), pictures.begin(), pictures.end());
        return args;
    }

    test::ScratchFolder folder_;
    Bytes viewer_ = {0x7F, 'E', 'L', 'F', 9, 9, 9, 9, 0, 0, 0, 0};
    std::vector<Bytes> pictures_;
    std::vector<std::string> names_;
};

TEST_F(MakerTest, WritesViewerPicturesOffsetsAndCountAsAnExecutable) {
    const std::string album = folder_ / "Summer trip";
    const MakerRun run = RunMaker(MakeArgs(album, names_));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(test::ReadFile(album), test::RawAlbum(viewer_, pictures_, test::TrueOffsets(viewer_, pictures_), 3));
    struct stat info {};
    ASSERT_EQ(::stat(album.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(FolderEntries(folder_.Path()),
              (std::vector<std::string>{"Summer trip", "p0.jpg", "p1.jpg", "p2.jpg", "viewer"}));
}

TEST_F(MakerTest, ListShowsEachPicturesPlaceAndSize) {
    const std::string album = folder_ / "album";
    ASSERT_EQ(RunMaker(MakeArgs(album, names_)).exitCode, 0);
    const MakerRun list = RunMaker({"--list", album});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    const std::vector<int32_t> offsets = test::TrueOffsets(viewer_, pictures_);
    const char* sizes[] = {"40 x 30", "16 x 64", "33 x 7"};
    EXPECT_NE(list.output.find("3 pictures"), std::string::npos) << list.output;
    for (size_t i = 0; i < 3; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%7zu %12d %12zu  %-16s %s\n", i, offsets[i], pictures_[i].size(), "1",
                      sizes[i]);
        EXPECT_NE(list.output.find(line), std::string::npos) << "missing: " << line << "in:\n" << list.output;
    }
}

TEST_F(MakerTest, RefusesBadInputNamingTheFileAndLeavesNothing) {
    test::WriteFile(folder_ / "notes.jpg", {'h', 'e', 'l', 'l', 'o'});
    test::WriteFile(folder_ / "empty.jpg", {});
    test::WriteFile(folder_ / "huge.jpg", test::WithDeclaredSize(test::FlatJpeg(8, 8, test::kRed), 19000, 19000));
    // Under the one-picture cap, but not within the viewer's memory for all
    // pictures once the library's working memory is counted.
    test::WriteFile(folder_ / "bomb.jpg", test::WithDeclaredSize(test::FlatJpeg(8, 8, test::kRed), 18900, 18900));
    // 196 megapixels, progressive: the bitmap is under the cap, the bitmap
    // and the library's whole-picture coefficients together are not.
    test::WriteFile(folder_ / "panorama.jpg",
                    test::WithDeclaredSize(test::FlatJpeg(8, 8, test::kRed, {90, true}), 14000, 14000));
    ASSERT_EQ(::mkfifo((folder_ / "fifo.jpg").c_str(), 0600), 0);
    test::WriteFile(folder_ / "broken.jpg",
                    test::WithBrokenSecondScan(test::FlatJpeg(64, 48, test::kGreen, JpegEncoding{90, true, true})));
    // A viewer of 2 GiB (sparse): the first picture would start at 2 GiB.
    {
        FILE* big = std::fopen((folder_ / "big-viewer").c_str(), "w");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(big), int64_t{1} << 31), 0);
        std::fclose(big);
    }
    // Escape sequences that would retitle the terminal, and a newline that
    // would start a line of the maker's own.
    const std::string hostile = folder_ / "evil\x1B]0;owned\x07\nmade album.jpg";
    test::WriteFile(hostile, {'h', 'i'});
    const Bytes existing = {'o', 'l', 'd'};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string mentions;
    };
    const std::string out = folder_ / "out";
    const std::vector<Case> cases = {
        {"not a JPEG", MakeArgs(out, {names_[0], folder_ / "notes.jpg"}), "notes.jpg: not a JPEG picture"},
        {"empty file", MakeArgs(out, {folder_ / "empty.jpg"}), "empty.jpg: not a JPEG picture"},
        {"missing file", MakeArgs(out, {names_[0], folder_ / "gone.jpg"}),
         "gone.jpg: cannot be read (No such file or directory)"},
        {"past 2 GiB",
         {"-o", out, "--viewer", folder_ / "big-viewer", names_[0]},
         "p0.jpg: the album would pass 2 GiB"},
        {"missing viewer",
         {"-o", out, "--viewer", folder_ / "no-viewer", names_[0]},
         "no-viewer: cannot be read (No such file or directory)"},
        {"no pictures", {"-o", out, "--viewer", folder_ / "viewer"}, "usage:"},
        {"a picture past the viewer's cap", MakeArgs(out, {names_[0], folder_ / "huge.jpg"}),
         "huge.jpg: the picture declares 19000 x 19000 pixels, more than the viewer shows"},
        {"a picture past the viewer's memory for all pictures", MakeArgs(out, {names_[0], folder_ / "panorama.jpg"}),
         "panorama.jpg: the picture needs 1"},
        {"a FIFO for a picture", MakeArgs(out, {folder_ / "fifo.jpg"}), "fifo.jpg: not a regular file"},
        {"a FIFO to sort by time",
         [&] {
             auto args = MakeArgs(out, {names_[0], folder_ / "fifo.jpg"});
             args.insert(args.end(), {"--sort", "time"});
             return args;
         }(),
         "fifo.jpg: not a regular file"},
        {"a FIFO to check",
         [&] {
             auto args = MakeArgs(out, {folder_ / "fifo.jpg"});
             args.push_back("--check");
             return args;
         }(),
         "fifo.jpg: fails: Cannot open file " + (folder_ / "fifo.jpg") + ": not a regular file (a named pipe)"},
        {"a name that would talk to the terminal", MakeArgs(out, {names_[0], hostile}),
         "evil\\x1B]0;owned\\x07\\nmade album.jpg: not a JPEG picture"},
        {"a picture that does not decode, with --check",
         [&] {
             auto args = MakeArgs(out, {names_[0], folder_ / "broken.jpg"});
             args.push_back("--check");
             return args;
         }(),
         "broken.jpg: fails: JPEG error"},
        {"a picture past the viewer's memory, with --check",
         [&] {
             auto args = MakeArgs(out, {names_[0], folder_ / "bomb.jpg"});
             args.push_back("--check");
             return args;
         }(),
         "bomb.jpg: fails: Out of system resources"},
    };
    for (const Case& c : cases) {
        for (bool outputExists : {false, true}) {
            if (outputExists) test::WriteFile(out, existing);
            const std::vector<std::string> before = FolderEntries(folder_.Path());
            const MakerRun run = RunMaker(c.args, "timeout 60 ");  // a file that blocks fails the case, not the run
            EXPECT_NE(run.exitCode, 0) << c.name;
            EXPECT_EQ(run.output.find('\x1B'), std::string::npos) << c.name << ": a raw escape reached the terminal";
            EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.name << ": " << run.output;
            EXPECT_EQ(FolderEntries(folder_.Path()), before) << c.name << ": something was left behind";
            if (outputExists) {
                EXPECT_EQ(test::ReadFile(out), existing) << c.name;
            }
            fs::remove(out);
        }
    }
}

// The maker's memory does not grow with the pictures: a picture of 300 MB
// (a small JPEG and a long tail) streams through in blocks.
TEST_F(MakerTest, PeakMemoryDoesNotFollowThePictureSize) {
    const std::string big = folder_ / "big.jpg";
    test::WriteFile(big, pictures_[0]);
    ASSERT_EQ(::truncate(big.c_str(), 300 << 20), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(PAGEFOLD_MAKE_PATH, "pagefold-make", "-o", (folder_ / "album").c_str(), big.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fs::file_size(folder_ / "album") - fs::file_size(fs::canonical(PAGEFOLD_MAKE_PATH)), (300u << 20) + 8);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "kB at the peak, for a 300 MB picture";
}

// An output that is one of the album's own inputs, under whatever name:
// the maker refuses it and the file stays as it was.
TEST_F(MakerTest, AnOutputThatIsOneOfItsInputsIsRefusedAndKept) {
    ASSERT_EQ(::symlink(names_[1].c_str(), (folder_ / "link.jpg").c_str()), 0);
    ASSERT_EQ(::link(names_[2].c_str(), (folder_ / "hard.jpg").c_str()), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string kept;  // the file that must not change
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"the first picture", MakeArgs(names_[0], {names_[0], names_[1]}), names_[0], "is the picture"},
        {"a link to a picture", MakeArgs(folder_ / "link.jpg", {names_[0], names_[1]}), names_[1], "is the picture"},
        {"a hard link to a picture", MakeArgs(folder_ / "hard.jpg", {names_[0], names_[2]}), names_[2],
         "is the picture"},
        {"the viewer", MakeArgs(folder_ / "viewer", {names_[0]}), folder_ / "viewer", "is the viewer"},
        {"the maker itself",
         {"-o", PAGEFOLD_MAKE_PATH, "--viewer", folder_ / "viewer", names_[0]},
         PAGEFOLD_MAKE_PATH,
         "is this program itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = test::ReadFile(c.kept);
        const std::vector<std::string> entries = FolderEntries(folder_.Path());
        const MakerRun run = RunMaker(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
        EXPECT_EQ(test::ReadFile(c.kept), before);
        EXPECT_EQ(FolderEntries(folder_.Path()), entries);
    }
}

// --show looks at what it is given before it copies anything or takes the
// single-instance token: what is no album is refused at once, in one line.
TEST_F(MakerTest, ShowRefusesWhatIsNoAlbumBeforeReadingIt) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // 5 GB of nothing (sparse): no album, and never copied.
    {
        FILE* big = std::fopen((folder_ / "huge").c_str(), "w");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(big), int64_t{5} << 30), 0);
        std::fclose(big);
    }
    test::WriteFile(folder_ / "text", {'h', 'e', 'l', 'l', 'o', '\n'});
    const struct {
        const char* name;
        std::string path;
        std::string mentions;
    } cases[] = {
        {"a named pipe", folder_ / "fifo", "fifo: not a regular file (a named pipe)"},
        {"a folder", folder_.Path(), "not a regular file (a folder)"},
        {"5 GB of zeros", folder_ / "huge", "huge: not an album"},
        {"a text file", folder_ / "text", "text: not an album"},
        {"a missing file", folder_ / "gone", "gone: cannot be read (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No display either: a refusal comes before the desktop is looked for.
        const MakerRun run = RunMaker({"--show", c.path}, "env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 ");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output.rfind("pagefold-make: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

// Whether process `pid` is writing a file into `folder` that has no name
// there yet: an unnamed file, or a hidden ".pagefold." one.
bool WritingInto(pid_t pid, const std::string& folder) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (target.rfind(folder + "/#", 0) == 0 || target.rfind(folder + "/.pagefold.", 0) == 0) return true;
    }
    return false;
}

// Ctrl-C (or SIGTERM, SIGHUP) while an album is written leaves nothing: no
// album, no hidden half-made file.
TEST_F(MakerTest, AnInterruptedMakerLeavesNothingBehind) {
    const std::string big = folder_ / "big.jpg";
    test::WriteFile(big, pictures_[0]);
    // 1.5 GB (sparse): the copy takes seconds, the signal comes once the
    // album is being written (its handlers are in place by then).
    ASSERT_EQ(::truncate(big.c_str(), int64_t{1536} << 20), 0);
    const std::vector<std::string> before = FolderEntries(folder_.Path());
    for (int signal : {SIGINT, SIGTERM}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(PAGEFOLD_MAKE_PATH, "pagefold-make", "-o", (folder_ / "album").c_str(), big.c_str(), nullptr);
            ::_exit(127);
        }
        EXPECT_TRUE(test::WaitUntil([&] { return WritingInto(child, fs::canonical(folder_.Path())); }))
            << "never started writing";
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ends as the signal ends it: " << status;
        EXPECT_EQ(FolderEntries(folder_.Path()), before);
    }
}

// The same while pictures are being fitted: thirty photographs' worth of
// decoding and encoding, then a large copy, and the signal comes in between.
TEST_F(MakerTest, AnInterruptedFitLeavesNothingBehind) {
    std::vector<std::string> arguments = {"pagefold-make", "-o", folder_ / "album", "--fit", "640"};
    const Bytes large = test::GrayRampJpeg(3000, 2000);
    for (int i = 0; i < 30; ++i) {
        arguments.push_back(folder_ / ("large" + std::to_string(i) + ".jpg"));
        test::WriteFile(arguments.back(), large);
    }
    const std::string big = folder_ / "big.jpg";
    test::WriteFile(big, pictures_[0]);
    ASSERT_EQ(::truncate(big.c_str(), int64_t{1536} << 20), 0);
    arguments.push_back(big);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::vector<std::string> before = FolderEntries(folder_.Path());
    for (int signal : {SIGINT, SIGTERM}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv(PAGEFOLD_MAKE_PATH, argv.data());
            ::_exit(127);
        }
        EXPECT_TRUE(test::WaitUntil([&] { return WritingInto(child, fs::canonical(folder_.Path())); }))
            << "never started writing";
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ends as the signal ends it: " << status;
        EXPECT_EQ(FolderEntries(folder_.Path()), before);
    }
}

// The album is made as executable as the user's umask allows.
TEST_F(MakerTest, TheAlbumsModeFollowsTheUmask) {
    for (const auto& [mask, mode] : {std::pair{022u, 0755u}, std::pair{077u, 0700u}, std::pair{027u, 0750u}}) {
        const mode_t saved = ::umask(mask);
        const MakerRun run = RunMaker(MakeArgs(folder_ / "album", {names_[0]}));
        ::umask(saved);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(fs::status(folder_ / "album").permissions() & fs::perms::mask, static_cast<fs::perms>(mode))
            << std::oct << mask;
    }
}

// --list reads a header's worth of each picture and only regular files: a
// table of two hundred thousand equal offsets (every extent then the whole
// file) lists in moments, and a FIFO is refused at once.
TEST_F(MakerTest, ListIsBoundedByTheFileNotByCountTimesSize) {
    const std::string album = folder_ / "equal";
    const int32_t count = 200000;
    Bytes bytes = test::RawAlbum(Bytes(4 << 20, 0x55), {}, {}, 0);
    bytes.resize(bytes.size() - 4);
    for (int32_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(16 >> shift));
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
    test::WriteFile(album, bytes);
    const MakerRun list = RunMaker({"--list", album}, "timeout 60 ");
    EXPECT_EQ(list.exitCode, 0) << list.output.substr(0, 300);
    EXPECT_NE(list.output.find("200000 pictures"), std::string::npos);

    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    const MakerRun fifo = RunMaker({"--list", folder_ / "fifo"}, "timeout 60 ");
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_NE(fifo.output.find("fifo: not a regular file"), std::string::npos) << fifo.output;
}

// The maker is the viewer itself: by default an album starts with the
// running program's own viewer part, and an album started with --make makes
// albums with its viewer part, never with its pictures.
TEST_F(MakerTest, TheMakerIsTheViewerAndEveryAlbumCarriesIt) {
    const Bytes viewer = test::ReadFile(fs::canonical(PAGEFOLD_MAKE_PATH).string());
    ASSERT_GT(viewer.size(), 4u);
    ASSERT_EQ(Bytes(viewer.end() - 4, viewer.end()), (Bytes{0, 0, 0, 0})) << "the viewer ends in a count of 0";

    const std::string first = folder_ / "First";
    MakerRun run = RunMaker({"-o", first, names_[0], names_[1]});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Bytes album = test::ReadFile(first);
    ASSERT_EQ(album, test::RawAlbum(viewer, {pictures_[0], pictures_[1]},
                                    test::TrueOffsets(viewer, {pictures_[0], pictures_[1]}), 2));

    // The album, started with --make, makes a second album.
    const std::string command = Quote(first) + " --make -o " + Quote(folder_ / "Second") + " " + Quote(names_[2]);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadFile(folder_ / "Second"),
              test::RawAlbum(viewer, {pictures_[2]}, test::TrueOffsets(viewer, {pictures_[2]}), 1));
    // ... and lists one.
    const std::string list = Quote(first) + " --make --list " + Quote(first) + " > " + Quote(folder_ / "list.txt");
    ASSERT_EQ(std::system(list.c_str()), 0);
    const Bytes listing = test::ReadFile(folder_ / "list.txt");
    EXPECT_NE(std::string(listing.begin(), listing.end()).find("2 pictures"), std::string::npos);
}

// The length of the viewer part of the album `path`.
int64_t ViewerPartOf(const std::string& path) {
    std::string problem;
    ReadOnlyFile file(OpenRegularFile(path, problem));
    return ViewerPartLength(file);
}

// A Linux album may carry the Windows viewer (packed), so that its make
// tool makes Windows albums wherever the album goes, and every album it
// makes carries it on.
TEST_F(MakerTest, ALinuxAlbumCarriesTheWindowsViewerForItsMakeToolWhenAsked) {
    // A maker with a Windows viewer beside it, as in the build tree.
    const std::string tool = folder_ / "tool", maker = tool + "/pagefold-make";
    fs::create_directory(tool);
    fs::copy_file(fs::canonical(PAGEFOLD_MAKE_PATH), maker);
    fs::permissions(maker, fs::perms::owner_all);
    Bytes windowsViewer = {'M', 'Z'};
    for (uint32_t i = 0; i < 50000; ++i) windowsViewer.push_back(static_cast<uint8_t>(i * i % 251 < 40 ? i : 0x90));
    windowsViewer.insert(windowsViewer.end(), {0, 0, 0, 0});
    test::WriteFile(tool + "/pagefold.exe", windowsViewer);

    const std::string carrying = folder_ / "Carrying";
    MakerRun run = RunProgram(Quote(maker), {"-q", "--carry-windows", "-o", carrying, names_[0]});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Bytes linuxViewer = test::ReadFile(maker), album = test::ReadFile(carrying);
    const int64_t carryingPart = ViewerPartOf(carrying);
    ASSERT_GT(carryingPart, static_cast<int64_t>(linuxViewer.size()));
    EXPECT_LT(carryingPart - static_cast<int64_t>(linuxViewer.size()), 20000) << "carried packed";
    EXPECT_TRUE(std::equal(linuxViewer.begin(), linuxViewer.end() - 4, album.begin())) << "the Linux viewer first";
    EXPECT_EQ(
        Bytes(album.begin() + carryingPart, album.begin() + carryingPart + static_cast<long>(pictures_[0].size())),
        pictures_[0]);

    // Without the file beside it, the album makes a Windows album from what
    // it carries, and a Linux album that carries it on.
    fs::remove(tool + "/pagefold.exe");
    run = RunProgram(Quote(carrying), {"--make", "-q", "--for", "windows", "-o", folder_ / "Win", names_[1]});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(test::ReadFile(folder_ / "Win.exe"),
              test::RawAlbum(windowsViewer, {pictures_[1]}, test::TrueOffsets(windowsViewer, {pictures_[1]}), 1));
    run = RunProgram(Quote(carrying), {"--make", "-q", "--carry-windows", "-o", folder_ / "Next", names_[2]});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Bytes next = test::ReadFile(folder_ / "Next");
    EXPECT_EQ(ViewerPartOf(folder_ / "Next"), carryingPart);
    EXPECT_TRUE(std::equal(album.begin(), album.begin() + carryingPart, next.begin())) << "carried on as it was";

    struct Refusal {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        std::string says;
    };
    Bytes damaged = album;
    damaged[linuxViewer.size() + 100] ^= 0xFF;
    test::WriteFile(folder_ / "Damaged", damaged);
    fs::permissions(folder_ / "Damaged", fs::perms::owner_all);
    const Refusal refusals[] = {
        {"nothing to carry",
         Quote(maker),
         {"--carry-windows", "-o", folder_ / "No", names_[0]},
         "--carry-windows: there is no Windows viewer beside this maker"},
        {"nothing to make Windows albums with",
         Quote(maker),
         {"--for", "windows", "-o", folder_ / "No", names_[0]},
         "--for windows: there is no Windows viewer beside this maker"},
        {"a Windows album",
         Quote(carrying),
         {"--make", "--carry-windows", "--for", "windows", "-o", folder_ / "No"},
         "--carry-windows goes with Linux albums"},
        {"damaged",
         Quote(folder_ / "Damaged"),
         {"--make", "--for", "windows", "-o", folder_ / "No", names_[0]},
         "the Windows viewer it carries is damaged"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        run = RunProgram(refusal.program, refusal.args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(refusal.says), std::string::npos) << run.output;
        EXPECT_FALSE(test::Exists(folder_ / "No") || test::Exists(folder_ / "No.exe"));
    }
}

}  // namespace
}  // namespace pagefold
