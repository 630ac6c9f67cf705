/*
 * Finds and checks an album's viewer part from its trailer. ViewerPartLength is the base:
 * CheckAlbum adds a size limit and a program signature to it, and SaveViewerPart copies that many
 * bytes out.
 */
#include "album/viewer_part.h"

#include <sys/stat.h>

#include <cstring>

#include "album/album_format.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "base/pending_file.h"

namespace pagefold {

int64_t ViewerPartLength(ReadOnlyFile& file) {
    const int64_t size = file.Size();
    AlbumTrailer trailer;
    try {
        trailer = ReadTrailer(file);
    } catch (const Exception&) {
        throw Exception("not an album: its trailer does not read");
    }
    const int64_t length = trailer.Count == 0 ? size : trailer.Offsets.front();
    // The part must hold at least its 4-byte count. For example, a first picture at 5000 means
    // bytes 4996 to 4999 must all be zero.
    if (length < 4 || length > size) throw Exception("not an album: its first picture lies outside the file");
    uint8_t count[4];
    file.Seek(length - 4);
    file.ReadBuffer(count, 4);
    if (count[0] | count[1] | count[2] | count[3])
        throw Exception("not an album: the viewer part does not end in a count of 0");
    return length;
}

void CheckAlbum(ReadOnlyFile& file) {
    const int64_t length = ViewerPartLength(file);
    if (length > kMaxPictureOffset) throw Exception("not an album: its viewer part is larger than any viewer");
    // A Linux viewer (ELF) or a Windows one (MZ): either system's viewer
    // shows the other's albums, the pictures being laid out alike.
    static constexpr uint8_t kLinuxProgram[4] = {0x7F, 'E', 'L', 'F'};
    static constexpr uint8_t kWindowsProgram[2] = {'M', 'Z'};
    // Zeroed first, and the Windows test compares only the first 2 bytes.
    uint8_t start[4] = {};
    file.Seek(0);
    file.ReadBuffer(start, 4);
    if (std::memcmp(start, kLinuxProgram, sizeof kLinuxProgram) != 0 &&
        std::memcmp(start, kWindowsProgram, sizeof kWindowsProgram) != 0)
        throw Exception("not an album: it does not start with a program");
}

void SaveViewerPart(ReadOnlyFile& album, const std::string& target) {
    const int64_t length = ViewerPartLength(album);
    // Written aside and committed only at the end; with umask 022 the mode becomes 0755.
    PendingFile file(target);
    file.CopyFrom(album, length, "the album");
    // Executable by whoever may read it, as the user's umask allows.
    file.Commit(0777 & ~CurrentUmask());
}

}  // namespace pagefold
