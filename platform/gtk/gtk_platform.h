// The desktop platform on GTK 3. This header carries no GTK type, so the
// program's entry can make the platform without including GTK.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace pagefold {

class GtkPlatform : public Platform {
public:
    // Connects to the display (X11 first, so that the album window can place
    // and move itself; Wayland where there is no X server). `title` names the
    // program on the desktop and captions its boxes. Returns nothing, with
    // `error` saying why in one line, when there is no display to use.
    static std::unique_ptr<GtkPlatform> Open(const std::string& title, std::string& error);
    ~GtkPlatform() override;

    TimerService& Timers() override;
    ModalServices& Modal() override;
    const DesktopMetrics& Desktop() const override;
    ImageFileReader& Images() override;
    TextRenderer& Text() override;
    std::unique_ptr<WindowSurface> CreateWindowSurface(WindowClient& client, int clientWidth,
                                                       int clientHeight) override;
    std::unique_ptr<WindowSurface> CreateFullScreenSurface(WindowClient& client, const MonitorArea& monitor) override;
    // Runs the main loop until the album window closes or a termination
    // signal arrives (which also ends any box or dialog open at the time).
    void RunLoop() override;
    void PostToMainThread(std::function<void()> task) override;

private:
    explicit GtkPlatform(const std::string& title);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pagefold
