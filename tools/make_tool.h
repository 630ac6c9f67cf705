// pagefold-make: makes an album (the viewer with JPEG pictures appended) and
// lists what an album holds. It is the viewer program itself, started under
// the maker's name or with --make first, so every album carries it.
//
//   pagefold-make -o OUTPUT [options] PICTURE.jpg|FOLDER ...
//   pagefold-make --list ALBUM
//   pagefold-make --show ALBUM
#pragma once

#include <optional>
#include <string>

namespace pagefold {

// True when the program was started as the maker: under a name that begins
// with "pagefold-make", or with --make as its first argument.
bool IsMakeToolStart(int argc, char** argv);

// The album to show when the maker's command line is "--show ALBUM" (the
// program then shows it as the viewer, from ALBUM's own bytes).
std::optional<std::string> AlbumToShow(int argc, char** argv);

// Runs the maker on the command line; returns the exit code.
int RunMakeTool(int argc, char** argv);

}  // namespace pagefold
