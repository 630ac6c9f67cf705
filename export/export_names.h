// The names Save All As writes: from the one name the user chose, a name for
// each picture, numbered from 1.
#pragma once

#include <string>

namespace pagefold {

// The base name: the chosen name itself when it holds the type's extension
// in either spelling anywhere (a substring test), else the chosen name with
// the extension appended.
std::string ExportBaseName(const std::string& chosen, int filterIndex);

// The output name of picture `number`: the number inserted before the last
// four characters of the base name ("photo.jpg" and 3 give "photo3.jpg"). A
// base name shorter than four characters gets the number in front.
std::string ExportFileName(const std::string& chosen, int filterIndex, int number);

}  // namespace pagefold
