// Times as the user's clock shows them.
#pragma once

#include <cstdint>
#include <string>

namespace pagefold {

// `seconds` since 1970 (UTC) in the local time zone, as EXIF writes a
// moment: "YYYY:MM:DD HH:MM:SS".
std::string LocalExifTime(int64_t seconds);

}  // namespace pagefold
