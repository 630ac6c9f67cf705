// Faults from outside during an export: a file-size limit, things planted
// under an export's name, a folder without write access, device names.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>

#include "base/errors.h"
#include "tests/support/window_fixture.h"

namespace pagefold {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

#ifdef _WIN32
// Windows forks no processes; nothing planted there blocks an open.
std::string InChild(const std::function<std::string()>& body) { return body(); }
#else
// Runs `body` in a child process and returns what it wrote to the pipe
// (its error reports, one a line).
std::string InChild(const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const std::string out = body();
        [[maybe_unused]] const ssize_t put = ::write(pipe[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string out;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) out += "[child died]";
    return out;
}
#endif

std::string Reports(const FakePlatform& fake) {
    std::string out;
    for (const std::string& report : fake.ErrorReports) out += report + "\n";
    return out;
}

class ExportFaultTest : public test::FakeAlbumTest {
protected:
    void SetUp() override {
        // The exports run in forked children, which have no threads but the
        // one that forked: the window decodes everything itself.
        Decoding.Workers = 0;
        OpenAlbum({test::ColouredPicture(0), test::FlatJpeg(200, 150, test::kBlue), test::ColouredPicture(2)});
        out_ = work_ / "out";
        fs::create_directory(out_);
        fs::permissions(work_.Path(), fs::perms::all, fs::perm_options::replace);
        fs::permissions(out_, fs::perms::all, fs::perm_options::replace);
    }
    std::string Export(const std::string& chosen) {
        fake_.AnswerSaveDialog({SaveDialogResult{chosen, 2}, {}, 0});
        form_->Dispatch([this] { form_->SaveAllAs(); });
        return Reports(fake_);
    }
    std::string out_;
};

#ifndef _WIN32  // Windows has no file-size limit to play a disk that fills
TEST_F(ExportFaultTest, AFileSizeLimitStopsTheExportWithAWriteErrorKeepingTheCompleteFilesOnly) {
    // Picture 1 makes a 9 KB bitmap, picture 2 a 90 KB one: the limit is between.
    const std::string reports = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // as the program does at start
        const rlimit limit{50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return Export(out_ + "/photo");
    });
    EXPECT_EQ(reports, "Stream write error.\n");
    EXPECT_EQ(fs::file_size(out_ + "/photo1.bmp"), 54u + 64 * 3 * 48);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"photo1.bmp"}) << "nothing of the failing file, nothing else";
}
#endif

// What may be found under an export's name: a file is replaced, a link is
// replaced and never written through, anything else is refused without being
// opened (a FIFO would block an open for good).
TEST_F(ExportFaultTest, ThingsPlantedUnderAnExportsNameAreReplacedOrRefusedNeverWrittenThrough) {
    const std::string victim = work_ / "victim.txt";
    const std::string first = out_ + "/photo1.bmp";
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reports;
        std::function<bool()> firstIsRight;
    };
    const auto isBitmap = [&] {
        return fs::is_regular_file(fs::symlink_status(first)) && fs::file_size(first) == 54u + 64 * 3 * 48;
    };
    const Case cases[] = {
        {"an old file",
         [&] {
             test::WriteFile(first, {'o', 'l', 'd'});
         },
         "", isBitmap},
#ifndef _WIN32  // Wine plants no links (its CreateSymbolicLinkW is a stub that makes nothing)
        {"a link to another file", [&] { fs::create_symlink(victim, first); }, "", isBitmap},
        {"a dangling link", [&] { fs::create_symlink(work_ / "nowhere", first); }, "", isBitmap},
        {"a FIFO", [&] { ::mkfifo(first.c_str(), 0600); }, "Cannot create file " + first + ".\n",
         [&] { return fs::is_fifo(first); }},
#endif
        {"a folder", [&] { fs::create_directory(first); }, "Cannot create file " + first + ".\n",
         [&] { return fs::is_directory(first); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out_);
        fs::create_directory(out_);
        test::WriteFile(victim, {'k', 'e', 'e', 'p'});
        c.plant();
        const std::string reports = InChild([&] {
#ifndef _WIN32
            ::alarm(20);  // a blocked open ends the child, and the test fails
#endif
            return Export(out_ + "/photo");
        });
        EXPECT_EQ(reports, c.reports);
        EXPECT_TRUE(c.firstIsRight());
        EXPECT_EQ(test::ReadFile(victim), (Bytes{'k', 'e', 'e', 'p'})) << "nothing written through a link";
        EXPECT_FALSE(test::Exists(work_ / "nowhere"));
        for (const auto& entry : fs::directory_iterator(out_))
            EXPECT_NE(entry.path().filename().string().rfind(".pagefold", 0), 0u) << "a temporary file left";
    }
}

#ifdef _WIN32
// Device names belong to every folder on Windows: an export named "COM"
// would send its first picture, COM1.bmp, to the serial port. The export
// stops there without opening it, and leaves nothing.
TEST_F(ExportFaultTest, AnExportWhoseFirstFileNamesADeviceIsRefusedUnopened) {
    for (const char* base : {"COM", "LPT", "com"}) {
        SCOPED_TRACE(base);
        fake_.ErrorReports.clear();
        const std::string chosen = out_ + "/" + base;
        EXPECT_EQ(Export(chosen), "Cannot create file " + chosen + "1.bmp.\n");
        EXPECT_TRUE(fs::is_empty(out_));
    }
}
#else  // Windows folders have no write bit to take away
TEST_F(ExportFaultTest, AFolderWithoutWriteAccessCannotBeWrittenInto) {
    const std::string locked = work_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    const std::string reports = InChild([&] {
        ::alarm(20);  // a child that hangs ends, and the test fails
        // Root writes anywhere: the export runs as another user then.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("setuid failed");
        return Export(locked + "/photo");
    });
    EXPECT_EQ(reports, "Cannot create file " + locked + "/photo1.bmp.\n");
    EXPECT_TRUE(fs::is_empty(locked));
}
#endif

}  // namespace
}  // namespace pagefold
