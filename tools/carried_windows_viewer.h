// The Windows viewer a Linux album may carry, so that its make tool makes
// albums for Windows wherever the album goes. It sits at the end of the
// viewer part, before its count of 0, compressed (xz with the x86 filter:
// about a third of its size):
//
//   [Linux viewer] [xz stream] [its length: 8 bytes] [the viewer's length:
//   8 bytes] ["pfwinxz1"] [count 0: 4 bytes]
//
// The viewer still starts (what follows a program is not read), and the
// viewer part is still an album of no pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pagefold {

class ReadOnlyFile;

// The Windows viewer part `packed` holds, compressed for carrying: what
// goes before the count of 0.
std::vector<uint8_t> PackWindowsViewer(const std::vector<uint8_t>& viewerPart);

// What the viewer part of `file` (its first `viewerLength` bytes) carries,
// still packed, or nothing when it carries no Windows viewer.
std::optional<std::vector<uint8_t>> CarriedWindowsViewer(ReadOnlyFile& file, int64_t viewerLength);

// The Windows viewer part that `packed` (as CarriedWindowsViewer gives it)
// holds. Raises an Exception when it does not unpack whole.
std::vector<uint8_t> UnpackWindowsViewer(const std::vector<uint8_t>& packed);

}  // namespace pagefold
