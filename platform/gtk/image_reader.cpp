#include "platform/gtk/image_reader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace pagefold {

std::optional<TBitmap> PixbufImageReader::ReadImageFile(const std::string& path) {
    // Pictures past the bitmap limit are not read at all.
    gint width = 0, height = 0;
    if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height)) return std::nullopt;
    if (width <= 0 || height <= 0 ||
        TBitmap::RowBytesFor(width, 24) * static_cast<uint64_t>(height) > kMaxBitmapBytes)
        return std::nullopt;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (!pixbuf) return std::nullopt;
    std::optional<TBitmap> result;
    try {
        TBitmap bitmap;
        const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
        const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        bitmap.SetSizeUnpainted(w, h);
        for (int y = 0; y < h; ++y) {
            const guchar* in = pixels + static_cast<ptrdiff_t>(y) * stride;
            uint8_t* out = bitmap.MutableRow(y);
            for (int x = 0; x < w; ++x) {
                out[x * 3] = in[x * channels + 2];
                out[x * 3 + 1] = in[x * channels + 1];
                out[x * 3 + 2] = in[x * channels];
            }
        }
        result = std::move(bitmap);
    } catch (const std::exception&) {
    }
    g_object_unref(pixbuf);
    return result;
}

}  // namespace pagefold
