/*
 * One background task, started by PrepareBuiltinPictures, paints the frame background and decodes
 * the embedded cover. The getters wait for it on first use through TakePrepared, which moves the
 * future's result into a static optional once. Each prepared picture is handed out at most once,
 * exchanged for an empty bitmap; later calls paint the background again or get no cover.
 */
#include "window/resources/builtin_pictures.h"

#include <cstddef>
#include <exception>
#include <future>
#include <utility>

#include "pictures/jpeg_decoder.h"
#include "window/resources/frame_painting.h"

extern const unsigned char kAlbumCoverJpg[];
extern const std::size_t kAlbumCoverJpg_size;

namespace pagefold {

namespace {

struct Prepared {
    Bitmap Background;
    Bitmap Cover;
    JpegPixelFormat CoverFormat = JpegPixelFormat::TrueColour;
    bool CoverDecoded = false;
};

// The pictures prepared at start, taken once each.
std::future<Prepared>& Preparing() {
    static std::future<Prepared> preparing;
    return preparing;
}
std::optional<Prepared>& Taken() {
    static std::optional<Prepared> taken;
    return taken;
}
Prepared* TakePrepared() {
    // get() may be called only once on a future, so its result is kept in Taken; before
    // PrepareBuiltinPictures the future is invalid and null is returned.
    if (!Taken() && Preparing().valid()) Taken() = Preparing().get();
    return Taken() ? &*Taken() : nullptr;
}

}  // namespace

void PrepareBuiltinPictures() {
    // Read on the calling thread, so the cover is decoded in the format in force when preparation
    // starts.
    const JpegPixelFormat format = JpegImage::DefaultPixelFormat();
    Preparing() = std::async(std::launch::async, [format] {
        Prepared prepared;
        // Painted, not carried: the painting takes a few milliseconds, the
        // bitmap would be 230 KB of every album.
        prepared.Background = PaintFrameBackground(320, 240);
        try {
            const std::vector<uint8_t> cover = AlbumCoverJpeg();
            DecodeJpeg(cover.data(), cover.size(), format == JpegPixelFormat::EightBit, prepared.Cover);
            prepared.CoverFormat = format;
            prepared.CoverDecoded = true;
        } catch (const std::exception&) {
            // The window decodes it itself, and reports what it finds.
        }
        return prepared;
    });
}

Bitmap LoadFrameBackground() {
    if (Prepared* prepared = TakePrepared(); prepared && !prepared->Background.Empty())
        return std::exchange(prepared->Background, Bitmap());
    return PaintFrameBackground(320, 240);
}

std::optional<Bitmap> PreparedCover(JpegPixelFormat format) {
    Prepared* prepared = TakePrepared();
    // A cover in another format is refused, and clearing CoverDecoded makes any second request
    // return nothing.
    if (!prepared || !prepared->CoverDecoded || prepared->CoverFormat != format) return std::nullopt;
    prepared->CoverDecoded = false;
    return std::exchange(prepared->Cover, Bitmap());
}

std::vector<uint8_t> AlbumCoverJpeg() {
    return std::vector<uint8_t>(kAlbumCoverJpg, kAlbumCoverJpg + kAlbumCoverJpg_size);
}

}  // namespace pagefold
