// The platform on Windows, with Win32 alone: the album window and the
// full-screen view (album_window), timers and tasks posted from other
// threads (a message-only window), the desktop's metrics, the modal
// services (modal_services), text through GDI and image files through the
// system's loader.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace pagefold {

class Win32Platform : public Platform {
public:
    // Nothing, with `error` saying why, when the desktop cannot be reached.
    static std::unique_ptr<Win32Platform> Open(const std::string& title, std::string& error);
    ~Win32Platform() override;

    TimerService& Timers() override;
    ModalServices& Modal() override;
    const DesktopMetrics& Desktop() const override;
    ImageFileReader& Images() override;
    TextRenderer& Text() override;
    std::unique_ptr<WindowSurface> CreateWindowSurface(WindowClient& client, int clientWidth,
                                                       int clientHeight) override;
    std::unique_ptr<WindowSurface> CreateFullScreenSurface(WindowClient& client, const MonitorArea& monitor) override;
    void RunLoop() override;
    void PostToMainThread(std::function<void()> task) override;

private:
    explicit Win32Platform(const std::string& title);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pagefold
