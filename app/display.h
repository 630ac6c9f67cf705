// The desktop the album is shown on, as this build of the program knows it.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace pagefold {

// Opens the display for a window titled `title`; nothing, with `error`
// saying why, when there is none to open.
std::unique_ptr<Platform> OpenDisplay(const std::string& title, std::string& error);

}  // namespace pagefold
