// The running program's own file: albums are read from it, and the maker
// copies it as the viewer part of the albums it makes.
#pragma once

#include <string>

namespace pagefold {

// The name to open the program's own file by: /proc/self/exe on Linux (the
// file itself, even after a rename), the module's full path on Windows.
std::string OwnExecutable();
// The program's full path as the user named it, for the window's title;
// "" when the system does not say.
std::string RunningProgramPath();

}  // namespace pagefold
