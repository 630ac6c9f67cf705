#include "export/save_all_as.h"

#include "album/album_format.h"
#include "album/album_reader.h"
#include "base/file_streams.h"
#include "export/export_names.h"
#include "export/export_types.h"
#include "pictures/decode_service.h"
#include "pictures/jpeg_image.h"

namespace pagefold {
namespace {

bool Quantized() { return JpegImage::DefaultPixelFormat() == JpegPixelFormat::EightBit; }

// JPEG files are the album's stored bytes: nothing is decoded, so a picture
// the viewer cannot decode is still handed back whole.
void SaveStoredBytes(AlbumReader& album, const std::string& chosen, int filterIndex,
                     const std::function<void(const std::string& output)>& naming) {
    for (int32_t i = 0; i < album.ImageCount; ++i) {
        if (!album.AlbumStream) throw ReadError();
        const Extent extent = ExtentOf(*album.AlbumStream, album.ImageOffsets, i);
        const std::string output = ExportFileName(chosen, filterIndex, i + 1);
        naming(output);
        CreatedFile file(output);
        file.CopyFrom(*album.AlbumStream, extent.Start, extent.Length);
        file.Commit();
    }
}

}  // namespace

void SaveAllPictures(AlbumReader& album, DecodeService& decoder, const std::string& chosen, int filterIndex,
                     const ReferenceDevice& screen, const std::function<void(const std::string& output)>& naming) {
    const ExportType& type = ExportTypeFor(filterIndex);
    if (!type.NeedsPixels) {
        SaveStoredBytes(album, chosen, filterIndex, naming);
        return;
    }
    // Each picture decodes on a worker while the one before it is written.
    auto ahead = [&](int32_t index) -> std::shared_ptr<DecodeTicket> {
        if (index >= album.ImageCount) return nullptr;
        return decoder.Submit(album.PictureLoader(index), Quantized(), true);
    };
    std::shared_ptr<DecodeTicket> next = ahead(0);
    for (int32_t i = 0; i < album.ImageCount; ++i) {
        std::shared_ptr<DecodeTicket> ticket = std::move(next);
        next = ahead(i + 1);
        std::shared_ptr<const JpegData> data = ticket->Data();
        if (!data) {
            // The worker could not read it: read here, raising what a read raises.
            data = album.ReadPictureData(i);
            ticket = decoder.Submit(data, Quantized(), false);
        }
        JpegImage picture;
        picture.LoadFromData(data);
        picture.DecodeThrough(ticket);
        const Bitmap working = picture.Decoded();
        const std::string output = ExportFileName(chosen, filterIndex, i + 1);
        naming(output);
        type.Write(picture, working, output, screen);
    }
}

}  // namespace pagefold
