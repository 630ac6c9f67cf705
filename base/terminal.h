// The terminal the program's messages go to, if there is one.
#pragma once

namespace pagefold {

// Whether standard error is a terminal (a progress line is drawn there).
bool ErrorsGoToTerminal();

// The width of that terminal in columns (80 when it does not say).
int TerminalColumns();

}  // namespace pagefold
