// The application title: the executable's file name without its folder, cut
// at its first ".", every character after the first in lower case. It is the
// caption of both message boxes and the program's name on the desktop.
#pragma once

#include <string>

namespace pagefold {

std::string ApplicationTitle(const std::string& executablePath);

}  // namespace pagefold
