// Copying one open file's whole contents into another, in pieces that a
// stop can come between.
#pragma once

#include <atomic>
#include <string>

namespace pagefold {

// Copies all of `from` into `to` (both descriptors; `to` written from its
// start): the system's in-file copy where the file systems allow it, else
// plain reads and writes. The program's end, or `cancel` once set, stops it
// between two pieces of 16 MiB. Returns "" when the copy is whole, else why
// not ("the program is ending" when stopped).
std::string CopyFileContents(int from, int to, const std::atomic<bool>* cancel = nullptr);

}  // namespace pagefold
