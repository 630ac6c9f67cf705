// "Get this Album's Make Tool": asks where, writes the album's viewer part
// there whole or not at all as an executable file, then says how to use it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "base/file_names.h"
#include "tests/support/window_fixture.h"
#include "window/album_form_description.h"

namespace pagefold {
namespace {

class MakeToolTest : public test::FakeAlbumTest {
protected:
    void SetUp() override {
        // Home is the work folder, so the proposed path and any leftover files land where
        // Leftovers looks.
        fake_.Home = work_.Path();
        OpenColouredAlbum(3);
    }
    // A right press and release opens the menu, which takes the queued answer.
    void Choose() {
        fake_.AnswerMenu("Get this Album's Make Tool");
        fake_.Press(MouseButton::Right, Point{100, 100});
        fake_.Release(MouseButton::Right, Point{100, 100});
    }
    // Names in the work folder starting with .pagefold; after a save or a failure none may remain.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work_.Path()))
            if (entry.path().filename().string().rfind(".pagefold", 0) == 0) names.push_back(entry.path().string());
        return names;
    }
    const test::Bytes viewer_ = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};  // the fixture's viewer part
};

TEST_F(MakeToolTest, SavesTheViewerPartAsAnExecutableAndSaysHowToUseIt) {
    const std::string target = work_ / "tools-pagefold-make";
    test::WriteFile(target, {'o', 'l', 'd'});  // replaced, as the dialog agreed
    // The queued answer to the one save-path question.
    fake_.SavePathAnswers.push_back(target);
    Choose();
    ASSERT_EQ(fake_.SavePathQuestions.size(), 1u);
    EXPECT_EQ(fake_.SavePathQuestions[0].first, kMakeToolDialogTitle);
    EXPECT_EQ(fake_.SavePathQuestions[0].second, PathIn(work_.Path(), kMakeToolName)) << "proposed in the home folder";
    EXPECT_TRUE(fake_.ErrorReports.empty()) << fake_.ErrorReports[0];
    EXPECT_EQ(test::ReadFile(target), viewer_);
#ifndef _WIN32  // Windows runs a file by its name's .exe
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The owner's execute bit must be set.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
#endif
    ASSERT_EQ(fake_.InformationMessages.size(), 1u);
    // The message gives the saved path followed by the command's usage.
    EXPECT_NE(fake_.InformationMessages[0].find(target + " -o NAME PICTURES..."), std::string::npos)
        << fake_.InformationMessages[0];
    EXPECT_TRUE(Leftovers().empty());
}

TEST(MakeToolPathTest, ProposedInTheHomeFolderOrWhereTheDialogIs) {
    // A trailing separator is not doubled, an empty home gives the bare name, and on Windows a
    // backslash is added even after forward slashes.
    const std::pair<std::string, std::string> cases[] = {
#ifdef _WIN32
        {"C:\\Users\\Åsa", "C:\\Users\\Åsa\\pagefold-make.exe"},
        {"C:\\Users\\Åsa\\", "C:\\Users\\Åsa\\pagefold-make.exe"},
        {"D:/Ann", "D:/Ann\\pagefold-make.exe"},
        {"", "pagefold-make.exe"},
#else
        {"/home/ann", "/home/ann/pagefold-make"},
        {"/home/ann/", "/home/ann/pagefold-make"},
        {"/", "/pagefold-make"},
        {"", "pagefold-make"},
#endif
    };
    for (const auto& [home, proposed] : cases) EXPECT_EQ(MakeToolProposedPath(home), proposed) << home;
}

TEST_F(MakeToolTest, CancellingDoesNothingAndAFailureIsReportedLeavingNoFile) {
    // No save-path answer is queued, so the question is cancelled.
    Choose();  // cancelled
    EXPECT_TRUE(fake_.InformationMessages.empty());
    EXPECT_TRUE(fake_.ErrorReports.empty());

    struct Case {
        const char* name;
        std::string target;
    };
    std::filesystem::create_directory(work_ / "a folder");
    const Case cases[] = {
        {"a folder that does not exist", work_ / "missing/pagefold-make"},
        {"a name that is a folder", work_ / "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_.ErrorReports.clear();
        fake_.SavePathAnswers.push_back(c.target);
        Choose();
        ASSERT_EQ(fake_.ErrorReports.size(), 1u);
        // The single report names the target.
        EXPECT_NE(fake_.ErrorReports[0].find(c.target), std::string::npos) << fake_.ErrorReports[0];
        EXPECT_TRUE(fake_.InformationMessages.empty());
        EXPECT_TRUE(Leftovers().empty());
    }
    // The folder is still a folder after the failed attempt.
    EXPECT_TRUE(std::filesystem::is_directory(work_ / "a folder"));
}

}  // namespace
}  // namespace pagefold
