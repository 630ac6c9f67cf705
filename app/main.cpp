// The program's entry. Started as an album it reads no command line: it
// shows the pictures appended to its own executable. Started under the
// maker's name (or with --make first) it is pagefold-make.
#include <csignal>
#include <cstdio>

#include "app/album_program.h"
#include "app/application_title.h"
#include "app/display.h"
#include "base/terminal_text.h"
#include "tools/make_tool.h"
#include "window/resources/builtin_pictures.h"

int main(int argc, char** argv) {
    using namespace pagefold;
    // A file-size limit makes a write fail ("Stream write error"), not the
    // process die.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string album = "/proc/self/exe";
    if (IsMakeToolStart(argc, argv)) {
        // "pagefold-make --show ALBUM" shows an album that cannot run itself
        // (one that lost its executable bit); everything else makes albums.
        const std::optional<std::string> shown = AlbumToShow(argc, argv);
        if (!shown) return RunMakeTool(argc, argv);
        if (const std::string problem = AlbumToShowProblem(*shown); !problem.empty()) return RefuseAlbumToShow(problem);
        album = *shown;
    }
    // The window's own pictures are made while the display opens.
    PrepareBuiltinPictures();
    const std::string title = ApplicationTitle(album == "/proc/self/exe" ? RunningExecutablePath() : album);
    std::string error;
    const std::unique_ptr<Platform> platform = OpenDisplay(title, error);
    if (!platform) {
        std::fprintf(stderr, "%s: %s\n", TerminalSafe(title).c_str(), TerminalSafe(error).c_str());
        return 1;
    }
    // An album ends well whatever happened in it: every failure was shown in
    // the window, and nobody reads the exit code of a program started by a click.
    RunAlbumProgram(*platform, album);
    return 0;
}
