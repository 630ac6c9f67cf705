// Arbitrary bytes as an album file: the trailer, then every picture's extent
// loaded as the window loads it (bytes read, header read).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "album/album_format.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "pictures/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    const int fd = ::memfd_create("album", MFD_CLOEXEC);
    if (fd < 0) return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put <= 0) {
            ::close(fd);
            return 0;
        }
        done += static_cast<size_t>(put);
    }
    ReadOnlyFile file(fd);
    try {
        const AlbumTrailer trailer = ReadTrailer(file);
        for (int32_t i = 0; i < trailer.Count && i < 32; ++i) {
            try {
                TJPEGImage picture;
                picture.LoadFromBytes(ReadExtent(file, trailer.Offsets, i));
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
