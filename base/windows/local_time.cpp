/*
 * Formats seconds since the epoch as local time in the form "YYYY:MM:DD HH:MM:SS", or returns ""
 * when the conversion fails.
 */
#include "base/local_time.h"

#include <ctime>

namespace pagefold {

std::string LocalExifTime(int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_s(&local, &when) != 0) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

}  // namespace pagefold
