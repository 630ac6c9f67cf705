// Everything the album reaches the desktop through. One implementation runs
// on GTK 3 (platform/gtk/); a fake with a virtual clock runs the tests.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop.h"
#include "platform/modal_services.h"
#include "platform/timer_service.h"
#include "platform/window_surface.h"

namespace pagefold {

class Platform {
public:
    virtual ~Platform() = default;
    virtual TimerService& Timers() = 0;
    virtual ModalServices& Modal() = 0;
    virtual const DesktopMetrics& Desktop() const = 0;
    virtual ImageFileReader& Images() = 0;
    virtual TextRenderer& Text() = 0;
    // Makes the album window's surface; input and paint requests go to `client`.
    virtual std::unique_ptr<WindowSurface> CreateWindowSurface(WindowClient& client, int clientWidth,
                                                               int clientHeight) = 0;
    // Makes a window that covers `monitor` whole, above everything else on
    // it, and takes the keyboard while shown (the full-screen view). Its
    // client area is the monitor's, at the monitor's scale.
    virtual std::unique_ptr<WindowSurface> CreateFullScreenSurface(WindowClient& client,
                                                                   const MonitorArea& monitor) = 0;
    // Runs the event loop until the main window closes or the program is
    // asked to end (SIGTERM, SIGINT, SIGHUP, the end of the session).
    virtual void RunLoop() = 0;
    // Runs `task` on the event loop's thread once the loop has nothing more
    // urgent to do: after the input, repaints and timer ticks that are due
    // (in whichever loop runs then, a modal one too). Callable from any
    // thread: the way a worker's result comes back to the window.
    virtual void PostToMainThread(std::function<void()> task) = 0;
};

}  // namespace pagefold
