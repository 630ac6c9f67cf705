#include "album/album_reader.h"

#include "album/album_format.h"
#include "album/temporary_copy.h"
#include "base/errors.h"
#include "pictures/jpeg_image.h"
#include "pictures/picture.h"

namespace pagefold {

void AlbumReader::OpenAlbum(const std::string& executable) {
    // A failed copy shows as a failed open, with the copy's own reason.
    const std::string copyProblem = CopyToTemporaryCopy(executable);
    try {
        AlbumStream.emplace(OpenTemporaryCopy());
    } catch (const EFOpenError& error) {
        // What is wrong with the copy's place says more than how the copy
        // failed; when the open knows nothing more, the copy's reason.
        if (copyProblem.empty() || std::string(error.what()) != EFOpenError(TemporaryCopyPath()).what()) throw;
        throw EFOpenError(TemporaryCopyPath(), copyProblem);
    }
    AlbumTrailer trailer = ReadTrailer(*AlbumStream);
    ImageOffsets = std::move(trailer.Offsets);
    ImageCount = trailer.Count;
}

void AlbumReader::LoadPicture(int32_t index, TPicture& picture) {
    TJPEGImage jpeg = ReadPicture(index);
    picture.Assign(&jpeg);
}

TJPEGImage AlbumReader::ReadPicture(int32_t index) {
    if (!AlbumStream) throw EReadError();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(ReadExtent(*AlbumStream, ImageOffsets, index));
    return jpeg;
}

}  // namespace pagefold
