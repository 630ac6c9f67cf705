/*
 * Lists each picture of an open album with its offset, its extent's length, and either its pixel
 * size or why that cannot be read. It reads only JPEG headers, by position, through the file's
 * descriptor. Pictures whose resolved extents are equal share one header read, through a map keyed
 * on start and span.
 */
#include "album/album_listing.h"

#include <map>
#include <utility>

#include "album/album_format.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "pictures/jpeg_decoder.h"

namespace pagefold {

std::vector<AlbumListEntry> ListAlbumPictures(ReadOnlyFile& file) {
    const AlbumTrailer trailer = ReadTrailer(file);
    const int64_t fileSize = file.Size();
    std::vector<AlbumListEntry> entries;
    entries.reserve(static_cast<size_t>(trailer.Count));
    std::map<std::pair<int64_t, int64_t>, std::string> seen;
    for (int32_t i = 0; i < trailer.Count; ++i) {
        AlbumListEntry entry;
        entry.Offset = trailer.Offsets[static_cast<size_t>(i)];
        entry.Length = ExtentLength(trailer.Offsets, i, fileSize);
        // An extent of length 0 stands for the whole file.
        const int64_t start = entry.Length == 0 ? 0 : entry.Offset;
        const int64_t span = entry.Length == 0 ? fileSize : entry.Length;
        // An empty string means not yet read, and every value stored is non-empty, so each extent
        // is read once. All zero-length extents share the key (0, fileSize).
        std::string& size = seen[{start, span}];
        if (size.empty()) {
            // An extent outside the file is marked unreadable without any read.
            if (start < 0 || span < 0 || start + span > fileSize) {
                size = std::string("unreadable (") + EReadError().what() + ")";
            } else {
                try {
                    const JpegHeader header = ReadJpegHeaderFromFile(file.Descriptor(), start, span);
                    size = std::to_string(header.Width) + " x " + std::to_string(header.Height);
                } catch (const Exception& error) {
                    size = std::string("unreadable (") + error.what() + ")";
                }
            }
        }
        entry.Size = size;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace pagefold
