// The album viewer's entry. It reads no command line: it shows the pictures
// appended to its own executable.
#include <csignal>

#include "app/album_program.h"
#include "app/application_title.h"
#include "platform/qt/qt_platform.h"

int main(int /*argc*/, char** argv) {
    using namespace pagefold;
    // A file-size limit makes a write fail ("Stream write error"), not the
    // process die.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string title = ApplicationTitle(RunningExecutablePath());
    PreferX11OnWayland();
    QtPlatform platform(argv[0], title);
    return RunAlbumProgram(platform, "/proc/self/exe");
}
