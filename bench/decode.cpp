// Decodes each file given exactly as the viewer decodes an album picture:
// load (store the bytes, read the header), then the first draw's decoding.
#include <cstdio>
#include <fstream>
#include <vector>

#include "base/errors.h"
#include "pictures/jpeg_image.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary | std::ios::ate);
        std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        try {
            pagefold::JpegImage picture;
            picture.LoadFromBytes(std::move(bytes));
            const pagefold::Bitmap& bitmap = picture.Decoded();
            if (bitmap.Empty()) std::fprintf(stderr, "%s: empty\n", argv[i]);
        } catch (const pagefold::Exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
            return 1;
        }
    }
    return 0;
}
