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

// What keeps ALBUM from being shown ("" when nothing does): it must be a
// regular file whose trailer and viewer part read as an album's. Checked
// before the album is copied or the single-instance token taken, so that a
// FIFO or a huge file that is no album is refused at once.
std::string AlbumToShowProblem(const std::string& path);
// Says `problem` on the terminal as the maker says every failure; returns
// the exit code (1).
int RefuseAlbumToShow(const std::string& problem);

// Runs the maker on the command line; returns the exit code.
int RunMakeTool(int argc, char** argv);

}  // namespace pagefold
