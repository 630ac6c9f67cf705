// The album writer behind pagefold-make: the viewer's bytes, the pictures in
// the order given, their offsets and their count, written to an unnamed file
// in the output's folder and put in place only when complete, so that an
// interrupted run never leaves a half-made album.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagefold {

// The offsets the pictures get behind a viewer of `viewerSize` bytes.
// Raises an Exception naming the first picture that would start at or past
// 2 GiB, the most a 32-bit offset holds.
std::vector<int32_t> PlanOffsets(int64_t viewerSize, const std::vector<int64_t>& pictureSizes,
                                 const std::vector<std::string>& pictureNames);

// Writes the album `output` from the viewer part of `viewer` (the viewer as
// built, or any album) and the JPEG files
// `pictures`. Every picture must be a JPEG whose header reads; the album is
// refused when a picture would start at or past 2 GiB. The album is made
// executable (0755). The sizes are checked before anything is written, so a
// too-large album is refused at once. Raises an Exception naming the file at fault; nothing
// is then left at `output` (an existing file there stays as it was).
void MakeAlbum(const std::string& output, const std::string& viewer, const std::vector<std::string>& pictures);

}  // namespace pagefold
