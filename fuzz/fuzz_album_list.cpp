// Arbitrary bytes as an album given to pagefold-make --list: the trailer,
// then a header's worth of every picture's extent, read from the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "tools/album_listing.h"
#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_streams.h"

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
        ListAlbumPictures(file);
    } catch (const Exception&) {
    }
    try {
        ViewerPartLength(file);
    } catch (const Exception&) {
    }
    return 0;
}
