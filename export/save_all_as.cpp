// "&Save All As...": every picture of the album written to its own file,
// under numbered names derived from the one name the user chose, as JPEG
// (the stored bytes), Windows bitmap or metafile. Nothing on screen changes.
#include "export/export_names.h"
#include "pictures/bitmap_file.h"
#include "pictures/jpeg_image.h"
#include "pictures/metafile.h"
#include "window/album_form.h"

namespace pagefold {

void TAlbumForm::saveall1Click(TComponent& /*Sender*/) {
    if (Album.ImageCount == 0) return;
    if (!SavePictureDialog1.Execute()) return;
    const std::string chosen = SavePictureDialog1.FileName();
    TBitmap working;
    for (int32_t i = 0; i < Album.ImageCount; ++i) {
        // A page view of the window's own that is never placed on it.
        TPageView page("", *this);
        LoadPicture(i, page);
        auto& picture = dynamic_cast<TJPEGImage&>(*page.Picture.Graphic());
        working = picture.Bitmap();

        const int filterIndex = SavePictureDialog1.FilterIndex();
        const std::string output = ExportFileName(chosen, filterIndex, i + 1);
        SavePictureDialog1.SetFileName(output);
        if (filterIndex == 1) {
            // The stored bytes, as they are.
            TJPEGImage jpeg;
            jpeg.Assign(picture);
            jpeg.SaveToFile(output);
        } else if (filterIndex == 2) {
            SaveBitmapToFile(working, output);
        } else {
            TMetafile metafile;
            metafile.SetWidth(picture.Width());
            metafile.SetHeight(picture.Height());
            {
                TMetafileCanvas canvas(metafile, platform_.Desktop().ReferenceScreen());
                canvas.StretchDraw(TRect{0, 0, picture.Width(), picture.Height()}, working);
            }
            metafile.Enhanced = true;
            metafile.SaveToFile(output);
        }
    }
}

}  // namespace pagefold
