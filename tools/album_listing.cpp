/*
 * Builds one listing entry per offset in the album trailer. Each extent is looked up by its
 * (start, span) in a map, so a run of offsets naming the same bytes reads that JPEG header and its
 * markers only once. A bad extent or a failed read becomes an "unreadable (why)" size rather than
 * an exception, so the listing still covers every picture. Only a failure to read the trailer
 * itself escapes.
 */
#include "tools/album_listing.h"

#include <algorithm>
#include <map>
#include <utility>

#include "album/album_format.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "pictures/jpeg_decoder.h"
#include "tools/orientation.h"

namespace pagefold {
std::vector<AlbumListEntry> ListAlbumPictures(ReadOnlyFile& file) {
    const AlbumTrailer trailer = ReadTrailer(file);
    const int64_t fileSize = file.Size();
    std::vector<AlbumListEntry> entries;
    entries.reserve(static_cast<size_t>(trailer.Count));
    struct Seen {
        std::string Size;
        int Orientation = 1, TurnedFrom = 0;
    };
    std::map<std::pair<int64_t, int64_t>, Seen> seen;
    for (int32_t i = 0; i < trailer.Count; ++i) {
        AlbumListEntry entry;
        entry.Offset = trailer.Offsets[static_cast<size_t>(i)];
        entry.Length = ExtentLength(trailer.Offsets, i, fileSize);
        // An extent of length 0 stands for the whole file.
        const int64_t start = entry.Length == 0 ? 0 : entry.Offset;
        const int64_t span = entry.Length == 0 ? fileSize : entry.Length;
        // A default Seen has an empty Size, which marks an extent not read yet. Every path below
        // sets a non-empty Size, so a repeated extent reuses the stored result.
        Seen& known = seen[{start, span}];
        if (known.Size.empty()) {
            // Worked example: start 900 and span 200 in a 1000-byte file gives 1100 > 1000, so the
            // listing reports ReadError's message without reading anything.
            if (start < 0 || span < 0 || start + span > fileSize) {
                known.Size = std::string("unreadable (") + ReadError().what() + ")";
            } else {
                try {
                    const JpegHeader header = ReadJpegHeaderFromFile(file.Descriptor(), start, span);
                    known.Size = std::to_string(header.Width) + " x " + std::to_string(header.Height);
                    // If this read throws after the header succeeded, the catch below replaces the
                    // size, and the orientation stays at the defaults 1 and 0.
                    const PictureMarkers markers = ReadPictureMarkers(file.Descriptor(), start, span);
                    known.Orientation = markers.Orientation;
                    known.TurnedFrom = markers.TurnedFrom;
                } catch (const Exception& error) {
                    known.Size = std::string("unreadable (") + error.what() + ")";
                }
            }
        }
        entry.Size = known.Size;
        entry.Orientation = known.Orientation;
        entry.TurnedFrom = known.TurnedFrom;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace pagefold
