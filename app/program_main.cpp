#include "app/program_main.h"

#include <cstdio>

#include "app/album_program.h"
#include "app/application_title.h"
#include "app/display.h"
#include "base/running_program.h"
#include "base/terminal_text.h"
#include "tools/make_tool.h"
#include "window/resources/builtin_pictures.h"

namespace pagefold {

int ProgramMain(int argc, char** argv, const std::string& ownAlbum) {
    std::string album = ownAlbum;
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
    const std::string title = ApplicationTitle(album == ownAlbum ? RunningProgramPath() : album);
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

}  // namespace pagefold
