// The album writer behind pagefold-make: the viewer's bytes, the pictures in
// the order given, their offsets and their count, written to an unnamed file
// in the output's folder and put in place only when complete, so that an
// interrupted run never leaves a half-made album.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pagefold {

class ReadOnlyFile;
struct JpegHeader;

struct MakeOptions {
    // Asked for each picture (open, its header checked): the bytes to put
    // into the album instead of the file's (a picture turned upright), or
    // nothing to copy the file as it is.
    std::function<std::optional<std::vector<uint8_t>>(const std::string& path, ReadOnlyFile& file, int64_t size)>
        Prepare;
    // Told after each picture: how many are done of how many, the bytes
    // written so far, and the picture's name.
    std::function<void(size_t done, size_t count, int64_t bytes, const std::string& path)> Progress;
    // Told each picture's header as it was checked.
    std::function<void(size_t index, const JpegHeader& header)> Measured;
    // The viewer part itself, when it is not read from the viewer's file (a
    // viewer unpacked from the one a Linux album carries): it ends in a
    // count of 0.
    std::optional<std::vector<uint8_t>> ViewerPart;
    // Bytes the album's viewer part carries at its end, before its count of
    // 0, beyond the viewer's (the Windows viewer, packed), or none.
    std::vector<uint8_t> Carried;
};

// The offsets the pictures get behind a viewer of `viewerSize` bytes.
// Raises an Exception naming the first picture that would start at or past
// 2 GiB, the most a 32-bit offset holds.
std::vector<int32_t> PlanOffsets(int64_t viewerSize, const std::vector<int64_t>& pictureSizes,
                                 const std::vector<std::string>& pictureNames);

// Refuses an output that is one of the album's own inputs (a picture, the
// viewer, or this program), whatever name it goes by: making the album
// would replace it. Raises an Exception naming both.
void RefuseOutputThatIsAnInput(const std::string& output, const std::string& viewer,
                               const std::vector<std::string>& pictures);

// Writes the album `output` from the viewer part of `viewer` (the viewer as
// built, or any album) and the JPEG files
// `pictures`. Every picture must be a JPEG whose header reads; the album is
// refused when a picture would start at or past 2 GiB. The album is made
// executable (0755). The sizes are checked before anything is written, so a
// too-large album is refused at once, as is an output that is one of the
// inputs. Raises an Exception naming the file at fault; nothing is then left
// at `output` (an existing file there stays as it was).
void MakeAlbum(const std::string& output, const std::string& viewer, const std::vector<std::string>& pictures,
               const MakeOptions& options = {});

}  // namespace pagefold
