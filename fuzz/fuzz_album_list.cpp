// Arbitrary bytes as an album given to pagefold-make --list: the trailer,
// then a header's worth of every picture's extent, read from the file.
#include <cstddef>
#include <cstdint>

#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "fuzz/memory_file.h"
#include "tools/album_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    const int fd = MemoryFile(data, size);
    if (fd < 0) return 0;
    ReadOnlyFile file(fd);
    try {
        ListAlbumPictures(file);
    } catch (const Exception&) {}
    try {
        ViewerPartLength(file);
    } catch (const Exception&) {}
    return 0;
}
