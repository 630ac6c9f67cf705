// A recording as a placeable Windows metafile: the enhanced records turned
// into Windows-metafile records in the anisotropic mapping mode, behind the
// 22-byte placeable header and the metafile header.
#pragma once

#include <cstdint>
#include <vector>

namespace pagefold {

// `recording` is enhanced-metafile bytes with a complete header; its frame is
// `frameWidth` x `frameHeight` in 0.01 mm. Raises "Out of system resources"
// for a recording that is not whole, and metafile_format::TooLargeForWmf when
// a size or place does not fit the Windows metafile's 16-bit fields.
std::vector<uint8_t> PlaceableMetafile(const std::vector<uint8_t>& recording, int32_t frameWidth, int32_t frameHeight);

}  // namespace pagefold
