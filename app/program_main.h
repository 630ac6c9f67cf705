// What the program does once started, on every system: the maker under the
// maker's name (or with --make first), else the album in `ownAlbum` (the
// program's own file) shown in its window.
#pragma once

#include <string>

namespace pagefold {

// `argv` in UTF-8. Returns the exit code.
int ProgramMain(int argc, char** argv, const std::string& ownAlbum);

}  // namespace pagefold
