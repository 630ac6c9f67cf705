// Opens the album given as the viewer opens its own: the private temporary
// copy, the open, the trailer. The copy is left for the next run to replace.
#include <cstdio>

#include "album/album_reader.h"
#include "base/errors.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bench-open-album ALBUM\n", stderr);
        return 2;
    }
    try {
        pagefold::AlbumReader reader;
        reader.OpenAlbum(argv[1]);
        std::printf("%d pictures\n", reader.ImageCount);
    } catch (const pagefold::Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
