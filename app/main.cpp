// The program's entry. Started as an album it reads no command line: it
// shows the pictures appended to its own executable. Started under the
// maker's name (or with --make first) it is pagefold-make.
#include <csignal>
#include <cstdio>

#include "app/album_program.h"
#include "app/application_title.h"
#include "platform/gtk/gtk_platform.h"
#include "tools/make_tool.h"

int main(int argc, char** argv) {
    using namespace pagefold;
    // A file-size limit makes a write fail ("Stream write error"), not the
    // process die.
    std::signal(SIGXFSZ, SIG_IGN);
    if (IsMakeToolStart(argc, argv)) return RunMakeTool(argc, argv);
    const std::string title = ApplicationTitle(RunningExecutablePath());
    std::string error;
    const std::unique_ptr<GtkPlatform> platform = GtkPlatform::Open(title, error);
    if (!platform) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), error.c_str());
        return 1;
    }
    return RunAlbumProgram(*platform, "/proc/self/exe");
}
