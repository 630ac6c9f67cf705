#include "album/album_reader.h"

#include "album/album_format.h"
#include "album/temporary_copy.h"
#include "base/errors.h"
#include "pictures/jpeg_image.h"
#include "pictures/picture.h"

namespace pagefold {

void AlbumReader::OpenAlbum(const std::string& executable) {
    CopyToTemporaryCopy(executable);  // a failed copy shows as a failed open
    AlbumStream.emplace(OpenTemporaryCopy());
    AlbumTrailer trailer = ReadTrailer(*AlbumStream);
    ImageOffsets = std::move(trailer.Offsets);
    ImageCount = trailer.Count;
}

void AlbumReader::LoadPicture(int32_t index, TPicture& picture) {
    if (!AlbumStream) throw EReadError();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(ReadExtent(*AlbumStream, ImageOffsets, index));
    picture.Assign(&jpeg);
}

}  // namespace pagefold
