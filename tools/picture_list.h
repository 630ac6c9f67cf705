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

// Entries of a folder given that were left out, for one reason.
struct SkippedFiles {
    enum Reason { NotJpeg, Unreadable, LeadNowhere };
    std::string Folder;
    Reason Why = NotJpeg;
    // The names, each with the system's reason for an unreadable one.
    std::vector<std::string> Names;
};

struct PictureList {
    std::vector<std::string> Pictures;
    // By folder, then reason: files that are not JPEG pictures, files that
    // cannot be read, and symbolic links that lead nowhere (or in a loop).
    std::vector<SkippedFiles> Skipped;
};

// One line saying what was skipped in a folder and why, naming each entry:
// "Trip: skipped 2 files that are not JPEG: clip.mp4 notes.txt".
std::string SkippedLine(const SkippedFiles& skipped);

// Expands `arguments`: a folder gives its regular files that start as a
// JPEG does (FF D8 FF), in natural order of their names, and names what it
// left out (sub-folders are neither looked into nor named); anything else is
// taken as it stands (and checked when the album is made). Raises an
// Exception for a folder that cannot be read.
PictureList ExpandArguments(const std::vector<std::string>& arguments);

enum class SortOrder { None, Name, Time };

// Sorts stably: Name by file name in natural order, Time by the EXIF time
// the picture was taken (DateTimeOriginal), else the file's modification
// time; None leaves the order as given.
void SortPictures(std::vector<std::string>& pictures, SortOrder order);

// The time a picture was taken, "YYYY:MM:DD HH:MM:SS" (EXIF's own form), or
// its modification time in that form; "" when neither is to be had. Only a
// regular file is opened (a named pipe would never answer).
std::string TakenAt(const std::string& path);

}  // namespace pagefold
