// The program from start to end on the fake platform: the single-instance
// token, placement, StartAlbum's errors, and shutdown.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <thread>

#include "album/temporary_copy.h"
#include "app/album_program.h"
#include "app/application_title.h"
#include "app/placement.h"
#include "app/single_instance.h"
#include "base/errors.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

TEST(ApplicationTitleTest, NameCutAtTheFirstDotAndLoweredAfterTheFirstCharacter) {
    // The title is the file name up to its first dot, with the first character kept and the rest
    // lowered; a name starting with a dot gives an empty title, and a non-ASCII first character
    // stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ann/SUMMER.Trip.exe", "Summer"},
        {"/albums/Holiday 2006.exe", "Holiday 2006"},
        {"Album.EXE", "Album"},
        {"/x/MYALBUM.exe", "Myalbum"},
        {"/x/NoDotsHere", "Nodotshere"},
        {"/x/Summer trip", "Summer trip"},
        {"/x/.hidden", ""},
        {"/x/Ärger.jpg", "Ärger"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitle(path), title) << path;
}

TEST(PlacementTest, CentredOnTheVirtualDesktopNeverBelowZero) {
    // (1024 - 677) / 2 = 173.5 and (768 - 535) / 2 = 116.5, truncated to 173 and 116.
    EXPECT_EQ(CentredPosition(Rect{0, 0, 1024, 768}, 677, 535), (Point{173, 116}));
    EXPECT_EQ(CentredPosition(Rect{0, 0, 2048, 768}, 677, 535), (Point{685, 116}));
    // A desktop smaller than the window would give negative positions, which are raised to 0.
    EXPECT_EQ(CentredPosition(Rect{0, 0, 640, 480}, 677, 535), (Point{0, 0}));
    // The width is right minus left, 2048, giving 685; the left edge -1024 is not added to it.
    EXPECT_EQ(CentredPosition(Rect{-1024, 0, 1024, 768}, 677, 535), (Point{685, 116})) << "origin not added";
    // A spare pixel gives 0.5, which truncates to 0.
    EXPECT_EQ(CentredPosition(Rect{0, 0, 678, 536}, 677, 535), (Point{0, 0})) << "truncated";
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // The token's path is this folder string with the token's name appended, so it ends with a
    // slash.
    std::string Folder() const { return folder_.Path() + "/"; }
    test::ScratchFolder folder_;
};

TEST_F(SingleInstanceTest, FirstStartOwnsLaterStartsFindTheToken) {
    SingleInstanceToken first(Folder());
    EXPECT_FALSE(first.Existed());
    EXPECT_TRUE(first.Owned());
    {
        SingleInstanceToken second(Folder());
        EXPECT_TRUE(second.Existed());
        EXPECT_FALSE(second.Owned());
    }
    // Giving up ownership does not end the token: the later start below still finds it.
    first.ReleaseOwnership();
    EXPECT_FALSE(first.Owned());
    SingleInstanceToken third(Folder());
    EXPECT_TRUE(third.Existed()) << "the token lives while its first holder does, owned or not";
}

TEST_F(SingleInstanceTest, ARefusedStartKeepsTheTokenAliveAfterTheFirstEnds) {
    auto first = std::make_unique<SingleInstanceToken>(Folder());
    SingleInstanceToken refused(Folder());
    // The refused holder alone now keeps the token in existence.
    first.reset();  // the running album ends while the refusal still shows
    SingleInstanceToken third(Folder());
    EXPECT_TRUE(third.Existed());
}

TEST_F(SingleInstanceTest, TheTokenGoesWithItsLastHolder) {
    { SingleInstanceToken first(Folder()); }
    SingleInstanceToken next(Folder());
    EXPECT_FALSE(next.Existed());
}

TEST_F(SingleInstanceTest, OfTenStartsAtTheSameMomentExactlyOneRuns) {
#ifdef _WIN32
    // Each start opens the session's mutex: threads race as processes do.
    std::atomic<bool> go{false};
    // owners counts the threads that got ownership; tested counts those that have checked, so
    // every token stays alive until all ten have.
    std::atomic<int> owners{0}, tested{0};
    std::vector<std::jthread> starts;
    for (int i = 0; i < 10; ++i)
        starts.emplace_back([&] {
            while (!go) std::this_thread::yield();  // all start together
            SingleInstanceToken token(Folder());
            owners += token.Owned();
            ++tested;
            while (tested < 10) std::this_thread::yield();  // hold it while the others test
        });
    go = true;
    // Clearing the vector destroys each jthread, which joins it, so owners is final afterwards.
    starts.clear();
    EXPECT_EQ(owners, 1);
#else
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 10; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            // The read blocks until every write end is closed and then returns end-of-file, so all
            // ten children construct their tokens at nearly the same moment.
            [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);  // all start together
            SingleInstanceToken token(Folder());
            ::usleep(200 * 1000);  // hold it while the others test
            ::_exit(token.Owned() ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // releases every child at once
    int owners = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal fails the test rather than counting as refused.
        ASSERT_TRUE(WIFEXITED(status));
        owners += WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(owners, 1);
#endif
}

#ifndef _WIN32  // On Windows the token is a named mutex: no file, no locks.
TEST_F(SingleInstanceTest, UntrustworthyTokenFilesAreRefused) {
    const std::string path = Folder() + kTokenName;
    // A symbolic link where the token file belongs makes construction throw, and the link's target
    // must not be created.
    fs::create_symlink(folder_ / "elsewhere", path);
    EXPECT_THROW(SingleInstanceToken token(Folder()), Exception);
    EXPECT_FALSE(test::Exists(folder_ / "elsewhere")) << "the symlink was not followed";
    fs::remove(path);
    // A directory at the token's path is refused as well.
    fs::create_directory(path);
    EXPECT_THROW(SingleInstanceToken token(Folder()), Exception);
}

// File systems without flock (some network and FUSE ones) take record locks
// of the open file instead; one that takes neither lets every start run
// rather than refuse them all.
TEST_F(SingleInstanceTest, WithoutFlockRecordLocksServeWithoutAnyLockEveryStartRuns) {
    // The lock functions are replaced for each case and restored from this copy at the end of each
    // one.
    const TokenLockFunctions system = TokenLocks;
    struct Case {
        const char* name;
        bool recordLocks;
        bool secondRefused;
    };
    const Case cases[] = {{"no flock", true, true}, {"no locks at all", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // flock fails with ENOLCK as it does on file systems that lack it; in the second case the
        // record lock fails the same way.
        TokenLocks.Flock = [](int, int) {
            errno = ENOLCK;
            return -1;
        };
        if (!c.recordLocks)
            TokenLocks.OfdLock = [](int, int, struct flock*) {
                errno = ENOLCK;
                return -1;
            };
        {
            SingleInstanceToken first(Folder());
            EXPECT_FALSE(first.Existed());
            // Unchecked is true only when neither kind of lock could be taken.
            EXPECT_EQ(first.Unchecked(), !c.recordLocks);
            SingleInstanceToken second(Folder());
            EXPECT_EQ(second.Existed(), c.secondRefused);
        }
        SingleInstanceToken after(Folder());
        // The next start after both holders are gone is never refused.
        EXPECT_FALSE(after.Existed()) << "the record lock goes with its holder";
        TokenLocks = system;
    }
}

TEST(SingleInstanceTokenTest, ATokenFileOfAnotherUserIsRefused) {
    // Giving a file to another owner needs root, so other users skip this test.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    test::ScratchFolder folder;
    const std::string token = folder / kTokenName;
    test::WriteFile(token, {});
    // The token file is handed to a uid and gid other than the test's, which makes the constructor
    // refuse it with the message checked below.
    ASSERT_EQ(::chown(token.c_str(), 65534, 65534), 0);
    EXPECT_EQ(test::MessageOf([&] { SingleInstanceToken taken(folder.Path() + "/"); }),
              "Cannot open file " + folder.Path() + "/" + kTokenName + ": " + kTokenName + " belongs to another user");
}

#endif

class AlbumProgramTest : public ::testing::Test {
protected:
    // The album copies in the private folder (one name on Linux, one name for
    // each album on Windows).
    static std::vector<std::string> Copies() {
        std::vector<std::string> copies;
        // A missing private folder yields an empty list instead of throwing.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(PrivateFolderPath(), ignored))
            if (entry.path().extension() == ".pic") copies.push_back(entry.path().filename().string());
        return copies;
    }

    void SetUp() override {
        // The viewer bytes only fill the space before the two flat 8 x 8 pictures, red and blue.
        const Bytes viewer = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
        const std::vector<Bytes> pictures = {test::FlatJpeg(8, 8, test::kRed), test::FlatJpeg(8, 8, test::kBlue)};
        test::WriteFile(album_, test::RawAlbum(viewer, pictures, test::TrueOffsets(viewer, pictures), 2));
    }
    std::string TokenFolder() const { return tokens_.Path() + "/"; }

    test::PrivateTmpdir tmpdir_;
    test::ScratchFolder tokens_;
    test::ScratchFolder work_;
    // Members are initialised in declaration order, and work_ comes before album_, so work_'s path
    // exists here.
    std::string album_ = work_ / "album";
    FakePlatform fake_;
};

TEST_F(AlbumProgramTest, RunsCentredAndCleansUpAfterExit) {
    bool copyWhileRunning = false;
    // The fake runs this callback as the program's loop; the key press returns only after the
    // album has opened.
    fake_.Loop = [&] {
        // The first click waits for the album, copy and all.
        fake_.KeyPress(key::Space);
        // The copy exists while the program runs and is gone after it ends.
        copyWhileRunning = Copies().size() == 1;
        fake_.Advance(700);
        // The menu's answer is set before the right click that opens the menu.
        fake_.AnswerMenu("&Exit");
        fake_.Press(MouseButton::Right, Point{100, 100});
        fake_.Release(MouseButton::Right, Point{100, 100});
    };
    RunAlbumProgram(fake_, album_, TokenFolder());
    EXPECT_EQ(fake_.LoopsRun, 1);
    EXPECT_TRUE(fake_.Shown);
    // The same position as centring 677 x 535 on 1024 x 768.
    EXPECT_EQ(fake_.WindowPosition, (Point{173, 116}));
    EXPECT_TRUE(copyWhileRunning);
    EXPECT_TRUE(fake_.Closed);
    EXPECT_TRUE(fake_.Hidden);
    EXPECT_TRUE(Copies().empty()) << "FormDestroy deletes the copy";
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(AlbumProgramTest, SecondStartIsRefusedAndTouchesNothing) {
    // Holding the token in this test makes RunAlbumProgram's start a second one.
    SingleInstanceToken running(TokenFolder());
    RunAlbumProgram(fake_, album_, TokenFolder());
    EXPECT_EQ(fake_.RefusalMessages, std::vector<std::string>{"The application is already running!"});
    EXPECT_FALSE(fake_.Shown);
    EXPECT_EQ(fake_.LoopsRun, 0);
    // A refused start makes no copy and runs no loop.
    EXPECT_TRUE(Copies().empty()) << "no copy made";
}

TEST_F(AlbumProgramTest, AnAlbumThatCannotBeOpenedIsReportedAndTheCoverShows) {
    fake_.Loop = [&] { fake_.KeyPress(key::Space); };
    RunAlbumProgram(fake_, work_ / "missing", TokenFolder());
    ASSERT_EQ(fake_.ErrorReports.size(), 1u);
    const std::string& report = fake_.ErrorReports[0];
#ifdef _WIN32
    // The copy's own name, and the system's words for the reason.
    const std::string start = "Cannot open file " + TemporaryCopyPath("tmp-"),
                      album = ": the album " + (work_ / "missing");
    // rfind from position 0 is a prefix test; the copy's name after "tmp-" is random, so only its
    // start is checked.
    EXPECT_EQ(report.rfind(start, 0), 0u) << report;
    EXPECT_NE(report.find(album + " cannot be read ("), std::string::npos) << report;
    EXPECT_EQ(report.back(), ')') << "no full stop after a closing parenthesis: " << report;
#else
    EXPECT_EQ(report, "Cannot open file " + TemporaryCopyPath() + ": the album " + (work_ / "missing") +
                          " cannot be read (No such file or directory)")
        << "no full stop after a closing parenthesis";
#endif
    EXPECT_TRUE(fake_.Shown) << "start-up goes on";
    EXPECT_EQ(fake_.LoopsRun, 1);
    // The closed album: the red leather cover on the right, nothing on the left.
    const uint32_t cover = fake_.ScreenPixel(500, 300), left = fake_.ScreenPixel(100, 300);
    // A cover counts as red when its red channel exceeds its green one by more than 40; the left
    // page must not.
    const int red = (cover >> 16) & 0xFF, green = (cover >> 8) & 0xFF;
    EXPECT_GT(red, green + 40) << std::hex << cover;
    EXPECT_LT((left >> 16) & 0xFF, ((left >> 8) & 0xFF) + 40) << std::hex << left;
}

// Whatever escapes the window's construction is reported as the window's own
// handlers report it, and the program ends with 0.
TEST_F(AlbumProgramTest, AnyErrorFromTheWindowsConstructionIsReportedWithItsText) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string report;
    };
    const Case cases[] = {
        {"our own error", [] { throw ReadError(); }, "Stream read error."},
        {"a standard error", [] { throw std::runtime_error("the display went away"); }, "the display went away."},
        {"no memory", [] { throw std::bad_alloc(); }, "Out of system resources."},
        {"something else", [] { throw 42; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        // The failure is thrown before the window is built, so no loop runs.
        fake.BeforeWindow = c.fail;
        RunAlbumProgram(fake, album_, TokenFolder());
        EXPECT_EQ(fake.ErrorReports, std::vector<std::string>{c.report});
        EXPECT_EQ(fake.LoopsRun, 0);
    }
}

TEST_F(AlbumProgramTest, PlacementFollowsTheDesktop) {
    // With a 2048-wide desktop the window centres at 685, 116.
    fake_.VirtualDesktopRect = Rect{0, 0, 2048, 768};
    RunAlbumProgram(fake_, album_, TokenFolder());
    EXPECT_EQ(fake_.WindowPosition, (Point{685, 116}));
}

#ifndef _WIN32
TEST_F(AlbumProgramTest, AnUntrustworthyTokenStopsTheStartWithAMessage) {
    // The token's path is a symbolic link to a folder, which stops the start before any window is
    // shown.
    fs::create_symlink(work_.Path(), TokenFolder() + kTokenName);
    RunAlbumProgram(fake_, album_, TokenFolder());
    EXPECT_EQ(fake_.ErrorReports, std::vector<std::string>{"Cannot open file " + TokenFolder() + kTokenName + ": " +
                                                           kTokenName + " is a symbolic link."});
    EXPECT_FALSE(fake_.Shown);
}
#endif

}  // namespace
}  // namespace pagefold
