// The viewer part of an album: its bytes before the first picture. It ends in
// a picture count of 0, so by itself it is an album of no pictures; started
// under the maker's name it makes albums. Every album carries it.
#pragma once

#include <cstdint>
#include <string>

namespace pagefold {

class ReadOnlyFile;

// The length of `file`'s viewer part: the whole file for an album of no
// pictures (the viewer as built), else where the first picture starts. Raises
// an Exception when the file is no album or its viewer part does not end in a
// count of 0.
int64_t ViewerPartLength(ReadOnlyFile& file);

// Checks that `file` is an album before anything reads it whole: its trailer
// reads, and its viewer part is a program (Linux's ELF or Windows' MZ),
// below 2 GiB, ending in a count of 0. Raises an Exception saying what is wrong ("not an album: ...").
void CheckAlbum(ReadOnlyFile& file);

// Writes the viewer part of `album` to `target` as an executable file, whole
// or not at all (an existing file there is replaced only when the new one is
// complete). Raises an Exception naming `target` and the reason on failure.
void SaveViewerPart(ReadOnlyFile& album, const std::string& target);

}  // namespace pagefold
