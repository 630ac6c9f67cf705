// The desktop platform on Qt 6 Widgets. This header carries no Qt type, so
// the program's entry can make the platform without including Qt.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace pagefold {

// On a Wayland session, asks Qt for X11 (XWayland) unless the user chose a
// platform: the album window places and moves itself, which Wayland forbids.
// Call before making the platform.
void PreferX11OnWayland();

class QtPlatform : public Platform {
public:
    // Makes the Qt application. The program reads no command line: Qt sees
    // only the program's name. `title` names the program on the desktop and
    // captions its message boxes.
    QtPlatform(const char* programName, const std::string& title);
    ~QtPlatform() override;

    TimerService& Timers() override;
    ModalServices& Modal() override;
    Shell& DesktopShell() override;
    const DesktopMetrics& Desktop() const override;
    ImageFileReader& Images() override;
    std::unique_ptr<WindowSurface> CreateWindowSurface(WindowClient& client, int clientWidth,
                                                       int clientHeight) override;
    void RunLoop() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pagefold
