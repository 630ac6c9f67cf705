/*
 * Finds the running program's executable through Linux's /proc/self/exe link.
 */
#include "base/running_program.h"

#include <unistd.h>

namespace pagefold {

std::string OwnExecutable() { return "/proc/self/exe"; }

std::string RunningProgramPath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // A link that cannot be read gives an empty path.
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace pagefold
