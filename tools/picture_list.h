// The pictures a make-tool command line names: files as given, and folders,
// each contributing its JPEG files (told by their content) in natural name
// order; then the order asked for.
#pragma once

#include <string>
#include <vector>

namespace pagefold {

// "IMG_2.jpg" before "IMG_10.jpg": runs of digits compare by their value,
// everything else by character (case first ignored, then as it stands).
bool NaturalLess(const std::string& a, const std::string& b);

struct PictureList {
    std::vector<std::string> Pictures;
    // Files in the folders given that are not JPEG pictures, by folder.
    std::vector<std::pair<std::string, std::vector<std::string>>> Skipped;
};

// Expands `arguments`: a folder gives its regular files that start as a
// JPEG does (FF D8 FF), in natural order of their names; anything else is
// taken as it stands (and checked when the album is made). Raises an
// Exception for a folder that cannot be read.
PictureList ExpandArguments(const std::vector<std::string>& arguments);

enum class SortOrder { None, Name, Time };

// Sorts stably: Name by file name in natural order, Time by the EXIF time
// the picture was taken (DateTimeOriginal), else the file's modification
// time; None leaves the order as given.
void SortPictures(std::vector<std::string>& pictures, SortOrder order);

// The time a picture was taken, "YYYY:MM:DD HH:MM:SS" (EXIF's own form), or
// its modification time in that form; "" when neither is to be had.
std::string TakenAt(const std::string& path);

}  // namespace pagefold
