/*
 * Reads a picture file through GdkPixbufLoader and turns it into a Bitmap of three bytes a pixel
 * in blue, green, red order. The file is opened as a regular file and fed to the loader in 64 KiB
 * blocks. A size-prepared handler checks the announced dimensions against kMaxBitmapBytes and ends
 * the load early when they are too large. Opening, reading, decoding, size and conversion failures
 * are traced and give no bitmap.
 */
#include "platform/gtk/image_reader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_streams.h"
#include "base/trace.h"

namespace pagefold {

namespace {

struct Loading {
    bool tooLarge = false;
};

// Reads the regular file at `path` into a pixbuf, through its descriptor (a
// FIFO or a device is never opened for waiting). A picture past the bitmap
// limit is given up as soon as its header says so.
GdkPixbuf* LoadPixbuf(const std::string& path) {
    std::string problem;
    const FileDescriptor file(OpenRegularFile(path, problem));
    if (!file.valid()) {
        Trace(TraceTopic::Export, "%s is not read: %s", path.c_str(), problem.c_str());
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    Loading loading;
    g_signal_connect(
        loader, "size-prepared", G_CALLBACK(+[](GdkPixbufLoader* self, gint width, gint height, gpointer data) {
            auto* state = static_cast<Loading*>(data);
            // Casting the height to 64 bits keeps the row-bytes product from overflowing for very
            // large announced sizes; a zero or negative side counts as too large.
            state->tooLarge = width <= 0 || height <= 0 ||
                              Bitmap::RowBytesFor(width, 24) * static_cast<uint64_t>(height) > kMaxBitmapBytes;
            // A size of 0 tells the reader to allocate nothing: it is closed at once.
            if (state->tooLarge) gdk_pixbuf_loader_set_size(self, 0, 0);
        }),
        &loading);
    std::vector<guchar> block(1 << 16);
    GError* failure = nullptr;
    bool fed = true;
    for (;;) {
        const ssize_t got = ::read(file.get(), block.data(), block.size());
        // A read interrupted by a signal is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) Trace(TraceTopic::Export, "%s is not read: %s", path.c_str(), std::strerror(errno));
            // End of file (0) counts as fully fed; a read error does not.
            fed = got == 0;
            break;
        }
        if (!gdk_pixbuf_loader_write(loader, block.data(), static_cast<gsize>(got), &failure) || loading.tooLarge) {
            fed = false;
            break;
        }
    }
    // Close is called on every path so that the loader finishes before it is freed; if a write
    // error is already held in failure, it is kept and not overwritten.
    const bool closed = gdk_pixbuf_loader_close(loader, failure ? nullptr : &failure);
    if (failure) {
        Trace(TraceTopic::Export, "%s is no picture GDK reads: %s", path.c_str(), failure->message);
        g_error_free(failure);
    }
    if (loading.tooLarge) Trace(TraceTopic::Export, "%s is larger than a bitmap may be", path.c_str());
    GdkPixbuf* pixbuf = fed && closed && !loading.tooLarge ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns its pixbuf; this extra reference keeps the pixbuf alive after the loader is
    // released.
    if (pixbuf) g_object_ref(pixbuf);
    g_object_unref(loader);
    return pixbuf;
}

}  // namespace

std::optional<Bitmap> PixbufImageReader::ReadImageFile(const std::string& path) {
    GdkPixbuf* pixbuf = LoadPixbuf(path);
    if (!pixbuf) return std::nullopt;
    std::optional<Bitmap> result;
    try {
        Bitmap bitmap;
        const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
        const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        bitmap.SetSizeUnpainted(w, h);
        for (int y = 0; y < h; ++y) {
            // The rowstride may exceed w times channels, so each row starts at its own offset,
            // computed in ptrdiff_t to avoid int overflow.
            const guchar* in = pixels + static_cast<ptrdiff_t>(y) * stride;
            uint8_t* out = bitmap.MutableRow(y);
            for (int x = 0; x < w; ++x) {
                // Pixbuf pixels are red, green, blue (followed by alpha when channels is 4, which
                // is dropped); the bitmap stores them in reverse order.
                out[x * 3] = in[x * channels + 2];
                out[x * 3 + 1] = in[x * channels + 1];
                out[x * 3 + 2] = in[x * channels];
            }
        }
        result = std::move(bitmap);
    } catch (const std::exception& error) {
        Trace(TraceTopic::Export, "%s is not converted: %s", path.c_str(), error.what());
    }
    g_object_unref(pixbuf);
    return result;
}

}  // namespace pagefold
