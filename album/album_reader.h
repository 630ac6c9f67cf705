// The album reader: opens the temporary copy of the running album, reads its
// trailer once, and loads any picture's bytes into a picture holder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_streams.h"

namespace pagefold {

struct JpegData;

class AlbumReader {
public:
    // Copies `executable` to the temporary copy, opens the copy and reads the
    // trailer. Raises "Cannot open file <path>" when the copy cannot be
    // opened and "Stream read error" when the trailer cannot be read; the
    // count then stays 0.
    void OpenAlbum(const std::string& executable = "/proc/self/exe");

    // Picture `index` (0 <= index < ImageCount, not checked): its bytes read
    // from the copy now, on every call, and its header read, to be shared.
    // Its pixels are decoded by whoever draws it.
    std::shared_ptr<const JpegData> ReadPictureData(int32_t index);
    // A reader of picture `index` that any thread may call, apart from this
    // reader (it keeps its own hold on the open copy). Raises as
    // ReadPictureData does.
    std::function<std::shared_ptr<const JpegData>()> PictureLoader(int32_t index);

    // Releases the open copy.
    void CloseAlbum() { AlbumStream.reset(); }

    std::optional<ReadOnlyFile> AlbumStream;
    int32_t ImageCount = 0;
    std::vector<int32_t> ImageOffsets;
};

}  // namespace pagefold
