// The album program from its start to its end, on any platform: the
// single-instance token, the window's construction and StartAlbum, placement
// and showing, the event loop, then the release of ownership and EndAlbum.
#pragma once

#include <string>

#include "app/single_instance.h"

namespace pagefold {

class Platform;

inline constexpr const char* kAlreadyRunning = "The application is already running!";

// Runs the album shown by the executable at `executablePath` (the running
// program itself, normally), until the window closes. Every failure on the
// way is shown to the user in a message box.
void RunAlbumProgram(Platform& platform, const std::string& executablePath,
                     const std::string& tokenFolder = TokenFolder());

}  // namespace pagefold
