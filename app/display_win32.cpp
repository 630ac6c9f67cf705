/*
 * Builds for Windows open the album's display by handing both arguments to Win32Platform::Open.
 */
#include "app/display.h"

#include "platform/win32/win32_platform.h"

namespace pagefold {

std::unique_ptr<Platform> OpenDisplay(const std::string& title, std::string& error) {
    return Win32Platform::Open(title, error);
}

}  // namespace pagefold
