// pagefold-make: makes an album (the viewer with JPEG pictures appended) and
// lists what an album holds. It is the viewer program itself, started under
// the maker's name or with --make first, so every album carries it.
//
//   pagefold-make -o OUTPUT [--viewer VIEWER] PICTURE.jpg ...
//   pagefold-make --list ALBUM
#pragma once

namespace pagefold {

// True when the program was started as the maker: under a name that begins
// with "pagefold-make", or with --make as its first argument.
bool IsMakeToolStart(int argc, char** argv);

// Runs the maker on the command line; returns the exit code.
int RunMakeTool(int argc, char** argv);

}  // namespace pagefold
