// Names on their way to a terminal: shown, never obeyed, and cut where a
// terminal would see a character end.
#include <gtest/gtest.h>

#include <string>

#include "base/terminal_text.h"
#include "tools/progress_line.h"

namespace pagefold {
namespace {

TEST(TerminalTextTest, ControlsAndBrokenUtf8AreWrittenOutEverythingElseStays) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"IMG_0042.jpg", "IMG_0042.jpg"},
        {"Été à Kyōto 京都.jpg", "Été à Kyōto 京都.jpg"},
        {"a\x1B]0;owned\x07z", "a\\x1B]0;owned\\x07z"},  // a title change
        {"a\x1B[2Jz", "a\\x1B[2Jz"},                     // a screen clear
        {"one\nmade Trip: 3 pictures", "one\\nmade Trip: 3 pictures"},
        {"tab\tcr\r", "tab\\tcr\\r"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7F", "del\\x7F"},
        {"c1 \xC2\x9B"
         "2J",
         "c1 \\xC2\\x9B2J"},              // CSI as a C1 character in UTF-8
        {"raw c1 \x9B", "raw c1 \\x9B"},  // and as a lone byte
        {"latin-1 caf\xE9", "latin-1 caf\\xE9"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"cut short \xE4\xBA", "cut short \\xE4\\xBA"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.in), c.out) << c.in;
}

TEST(TerminalTextTest, CuttingCountsColumnsAndKeepsWholeCharacters) {
    EXPECT_EQ(DisplayWidth("abc"), 3);
    EXPECT_EQ(DisplayWidth("京都"), 4);
    EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1) << "a combining accent takes no column";
    EXPECT_EQ(DisplayWidth("\\x1B"), 4);
    const struct {
        std::string in;
        int columns;
        std::string out;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"a longer name.jpg", 10, "a longe..."},
        {"京都京都京都", 8, "京都..."},  // 4 + 3 fits, a third wide one would not
        {"京都京都京都", 9, "京都京..."},
        {"cafe\xCC\x81 and more", 7, "cafe\xCC\x81..."},  // the accent stays with its letter
        {"\\x1B\\x1B\\x1B", 8, "\\x1B..."},
        {"anything", 2, ".."},
    };
    for (const auto& c : cases) EXPECT_EQ(CutToWidth(c.in, c.columns), c.out) << c.in << " in " << c.columns;
}

TEST(TerminalTextTest, TheProgressLineShowsANameWithinTheWidthNeverItsEscapes) {
    const std::string line = ProgressText(3, 12, 2500000, "/photos/\x1B]0;x\x07京都の夜.jpg", 40);
    EXPECT_EQ(line.find('\x1B'), std::string::npos);
    EXPECT_LE(DisplayWidth(line), 39);
    EXPECT_EQ(line.rfind("3/12 pictures  2.5 MB  \\x1B]0;x\\x07", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "...");
}

}  // namespace
}  // namespace pagefold
