// Whether two names lead to one file, whatever the names say: the same file
// on the same volume, through a second name (a hard link, a link, another
// spelling of the path) as well.
#pragma once

#include <string>

namespace pagefold {

// True when `a` and `b` both exist and are one file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace pagefold
