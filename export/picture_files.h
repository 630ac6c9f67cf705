// Loading a picture file for the save dialog's picture column, by the
// extension of its name: JPEG pictures by our decoder, bitmaps and icons by
// the platform's image reader, metafiles by our reader of the records we
// write.
#pragma once

#include <memory>
#include <string>

namespace pagefold {

class ImageFileReader;
class Graphic;

// Raises for a file it cannot load, "Unknown picture file extension (.%s)"
// for an extension it does not know.
std::unique_ptr<Graphic> LoadPictureFile(const std::string& path, ImageFileReader& images);

}  // namespace pagefold
