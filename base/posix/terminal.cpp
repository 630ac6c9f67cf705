/*
 * Reports whether standard error is a terminal and how wide it is, assuming 80 columns when the
 * width is unknown.
 */
#include "base/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace pagefold {

bool ErrorsGoToTerminal() { return ::isatty(STDERR_FILENO) != 0; }

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace pagefold
