// Plays a metafile the album saved with the system's own GDI, as a Windows
// program showing it would, into a bitmap of the given size, and saves that
// as a bitmap file: the end-to-end tests compare its colours with the
// picture's.
//   pagefold-play-metafile PICTURE.wmf|PICTURE.emf OUT.bmp WIDTH HEIGHT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_names.h"
#include "base/windows/wide_text.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"

// Receives wide-character arguments. The paths are narrowed for the extension check and for
// messages, but the file is opened with the wide path in argv[1].
int wmain(int argc, wchar_t** argv) {
    using namespace pagefold;
    if (argc != 5) {
        std::fprintf(stderr, "usage: pagefold-play-metafile PICTURE.wmf|PICTURE.emf OUT.bmp WIDTH HEIGHT\n");
        return 2;
    }
    const std::string in = Narrow(argv[1]), out = Narrow(argv[2]);
    // atoi gives 0 for text that is not a number, and the check below rejects that as a size of 0.
    const int width = std::atoi(Narrow(argv[3]).c_str()), height = std::atoi(Narrow(argv[4]).c_str());
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    HENHMETAFILE metafile = nullptr;
    // A WMF is converted into an enhanced-metafile handle, so both kinds of input are played by
    // the one PlayEnhMetaFile call below.
    if (LowerExtensionOf(in) == "wmf") {
        // The 22-byte placeable header first, then the Windows metafile.
        if (bytes.size() > 22)
            metafile = SetWinMetaFileBits(static_cast<UINT>(bytes.size() - 22),
                                          reinterpret_cast<const BYTE*>(bytes.data() + 22), nullptr, nullptr);
    } else {
        // Any extension other than wmf is read as an enhanced metafile, whole.
        metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    }
    // A WMF of 22 bytes or fewer leaves the handle null and is reported here as unreadable.
    if (!metafile || width <= 0 || height <= 0) {
        std::fprintf(stderr, "pagefold-play-metafile: %s is no metafile GDI reads\n", in.c_str());
        return 1;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y of bits is row y of the picture, as the
    // copy loop below assumes.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel each row is exactly width pixels, with no padding, which is why the
    // loop indexes y * width + x.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, canvas);
    RECT all{0, 0, width, height};
    // Fills white first so that areas the metafile does not paint come out white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Stretches the metafile's frame to fill the whole width-by-height rectangle.
    const BOOL played = PlayEnhMetaFile(dc, metafile, &all);
    // Makes sure batched GDI drawing has reached `bits` before they are read.
    GdiFlush();
    Bitmap bitmap;
    bitmap.SetSize(width, height);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.MutableRow(y);
        for (int x = 0; x < width; ++x) {
            // Copies the low three bytes in their DIB order and drops the high byte. Example:
            // 0x00FF8040 becomes 0x40, 0x80, 0xFF.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[x * 3] = static_cast<uint8_t>(p);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
        }
    }
    // The bitmap is saved even when playing failed, so the output file still exists. The failure
    // is reported after cleanup.
    SaveBitmapToFile(bitmap, out);
    DeleteEnhMetaFile(metafile);
    DeleteObject(canvas);
    DeleteDC(dc);
    // Exits with 2 on bad usage, 1 on an unreadable or unplayed metafile, and 0 on success.
    if (!played) {
        std::fprintf(stderr, "pagefold-play-metafile: GDI did not play %s\n", in.c_str());
        return 1;
    }
    return 0;
}
