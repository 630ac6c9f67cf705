// "&Save All As...": every picture of the album written to its own file,
// under numbered names derived from the one name the user chose, as JPEG
// (the stored bytes), Windows bitmap or metafile. A service over the album
// reader; the window's handler asks for it once the user has chosen.
#pragma once

#include <functional>
#include <string>

#include "pictures/metafile.h"

namespace pagefold {

class AlbumReader;
class DecodeService;

// Writes each picture of `album`, in order, as the type of `filterIndex`
// under the name ExportFileName gives; `naming(output)` is told each name
// before its file is written. The first failure stops it (the files written
// before it stay) and is raised. JPEG files are the stored bytes, nothing
// decoded; for bitmaps and metafiles `decoder` decodes each picture while
// the one before it is written.
void SaveAllPictures(AlbumReader& album, DecodeService& decoder, const std::string& chosen, int filterIndex,
                     const ReferenceDevice& screen, const std::function<void(const std::string& output)>& naming);

}  // namespace pagefold
