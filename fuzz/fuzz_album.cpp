// Arbitrary bytes as an album file: the trailer, then every picture's extent
// loaded as the window loads it (bytes read, header read).
#include <cstddef>
#include <cstdint>

#include "album/album_format.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "fuzz/memory_file.h"
#include "pictures/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    const int fd = MemoryFile(data, size);
    if (fd < 0) return 0;
    ReadOnlyFile file(fd);
    try {
        const AlbumTrailer trailer = ReadTrailer(file);
        for (int32_t i = 0; i < trailer.Count && i < 32; ++i) {
            try {
                JpegImage picture;
                picture.LoadFromBytes(ReadExtent(file, trailer.Offsets, i));
            } catch (const Exception&) {}
        }
    } catch (const Exception&) {}
    return 0;
}
