// The album reader: opens the temporary copy of the running album, reads its
// trailer once, and loads any picture's bytes into a picture holder.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "album/temporary_copy.h"
#include "base/file_streams.h"
#include "base/running_program.h"

namespace pagefold {

struct JpegData;

class AlbumReader {
public:
    // Copies `executable` to the temporary copy, opens the copy and reads the
    // trailer. Raises "Cannot open file <path>" when the copy cannot be
    // opened and "Stream read error" when the trailer cannot be read; the
    // count then stays 0.
    void OpenAlbum(const std::string& executable = OwnExecutable());

    // The same in two halves, for a window that shows itself meanwhile: the
    // copy, its open and the trailer's read on any thread (raising as
    // OpenAlbum does; `cancel`, once set, stops the copy between pieces),
    // then the result taken by the reader on the window's thread.
    struct Opened {
        std::optional<ReadOnlyFile> Stream;
        int32_t Count = 0;
        std::vector<int32_t> Offsets;
        std::exception_ptr TrailerError;  // raised by Adopt, the copy kept open
        std::string CopyName;             // the temporary copy's name in the private folder
    };
    static Opened Open(const std::string& executable, const std::atomic<bool>* cancel = nullptr);
    void Adopt(Opened opened);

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
    // The name of the temporary copy this reader opened, to delete it by.
    std::string CopyName = kTemporaryCopyName;
    int32_t ImageCount = 0;
    std::vector<int32_t> ImageOffsets;
};

}  // namespace pagefold
