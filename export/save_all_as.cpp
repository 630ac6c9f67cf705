#include "export/save_all_as.h"

#include "album/album_reader.h"
#include "export/export_names.h"
#include "export/export_types.h"
#include "pictures/jpeg_image.h"

namespace pagefold {

void SaveAllPictures(AlbumReader& album, const std::string& chosen, int filterIndex, const ReferenceDevice& screen,
                     const std::function<void(const std::string& output)>& naming) {
    const ExportType& type = ExportTypeFor(filterIndex);
    TBitmap working;
    for (int32_t i = 0; i < album.ImageCount; ++i) {
        TJPEGImage picture = album.ReadPicture(i);
        working = picture.Bitmap();
        const std::string output = ExportFileName(chosen, filterIndex, i + 1);
        naming(output);
        type.Write(picture, working, output, screen);
    }
}

}  // namespace pagefold
