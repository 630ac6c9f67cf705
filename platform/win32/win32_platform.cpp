/*
 * Implements the platform on Windows. A hidden message-only window on the main thread receives
 * both the program's timers and the wake-ups for tasks posted from other threads. Impl::Procedure
 * dispatches these and finds its Impl through GWLP_USERDATA. Win32Platform owns one Impl, which
 * holds the timer service, modal services, desktop metrics, image reader and text renderer, and
 * hands out references to them. The desktop metrics turn device pixels into the album's 96-dpi
 * units with the system DPI. Closing the main window sets a file-wide flag and posts the quit
 * message that ends RunLoop.
 */
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "base/file_streams.h"
#include "base/windows/wide_text.h"
#include "pictures/bitmap_file.h"
#include "platform/win32/album_window.h"
#include "platform/win32/modal_services.h"
#include "platform/win32/screen_units.h"
#include "platform/win32/text_rendering.h"

namespace pagefold {
namespace {

// WM_APP and above are left to the program's own messages, so this value cannot collide with a
// system message.
constexpr UINT kTaskPosted = WM_APP + 1;
// The timer that runs posted tasks once input, paints and ticks are done.
constexpr UINT_PTR kTaskTimer = 1;

// Set by the main window's OnClose; once it is set, RunLoop returns without entering the message
// loop.
bool gCloseRequested = false;

class Win32DesktopMetrics : public DesktopMetrics {
public:
    Rect VirtualDesktop() const override {
        // The virtual desktop's origin is negative when a monitor lies left of or above the
        // primary one; for example, at 144 dpi an origin of -2880 becomes -1920 units.
        const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const RECT r{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        return FromDevice(r, SystemDpi());
    }
    int DoubleClickTime() const override { return static_cast<int>(GetDoubleClickTime()); }
    // Windows gives the rectangle a second click falls in, centred on the first.
    int DoubleClickDistance() const override { return std::max(1, GetSystemMetrics(SM_CXDOUBLECLK) / 2); }
    uint32_t ButtonHighlightColour() const override {
        const COLORREF c = GetSysColor(COLOR_BTNHIGHLIGHT);
        // A COLORREF keeps red in its low byte (0x00BBGGRR); it is repacked as an opaque
        // 0xFFRRGGBB word, so RGB(255, 0, 0) becomes 0xFFFF0000.
        return 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    }
    ReferenceDevice ReferenceScreen() const override {
        HDC screen = GetDC(nullptr);
        // The screen's physical size in millimetres (HORZSIZE, VERTSIZE) and its resolution in
        // pixels (HORZRES, VERTRES), taken from the screen DC, which is released before returning.
        const ReferenceDevice device{GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, VERTSIZE),
                                     GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
        ReleaseDC(nullptr, screen);
        return device;
    }
    std::string HomeFolder() const override {
        wchar_t path[MAX_PATH * 2];
        const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", path, MAX_PATH * 2);
        // GetEnvironmentVariableW returns 0 when the variable is unset, and the size it needs when
        // the buffer is too small; both give an empty string.
        return length > 0 && length < MAX_PATH * 2 ? Narrow(std::wstring(path, length)) : std::string();
    }
    int DeviceScale() const override { return ComposingScale(SystemDpi()); }
    MonitorArea MonitorAt(Point screen) const override {
        const UINT dpi = SystemDpi();
        MONITORINFO info{};
        info.cbSize = sizeof info;
        HMONITOR monitor =
            MonitorFromPoint(POINT{ToDevice(screen.X, dpi), ToDevice(screen.Y, dpi)}, MONITOR_DEFAULTTONEAREST);
        if (!monitor || !GetMonitorInfoW(monitor, &info)) return MonitorArea{VirtualDesktop(), DeviceScale()};
        return MonitorArea{FromDevice(info.rcMonitor, dpi), DeviceScale()};
    }
};

// Bitmap files, read by the program's own reader; other kinds show nothing.
class Win32ImageReader : public ImageFileReader {
public:
    std::optional<Bitmap> ReadImageFile(const std::string& path) override {
        try {
            // A size limit of 256 MiB (256 << 20 bytes) is passed to ReadFileBytes. Any exception
            // from reading or decoding, like an empty decoded bitmap, yields nullopt.
            const std::vector<uint8_t> bytes = ReadFileBytes(path, int64_t{256} << 20);
            Bitmap bitmap = DecodeBitmapFile(bytes.data(), bytes.size());
            if (bitmap.Empty()) return std::nullopt;
            return bitmap;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace

// Timers and posted tasks arrive at a message-only window of the main thread.
class Win32TimerService : public TimerService {
public:
    int StartTimer(int intervalMs, std::function<void()> tick) override {
        // Ids start at 100 and only grow, so they never equal kTaskTimer (1), which Procedure
        // routes to RunTasks instead. A failed SetTimer returns 0 and still uses up the id.
        const int id = next_++;
        // Intervals below 1 ms are raised to 1; Windows itself raises anything under
        // USER_TIMER_MINIMUM.
        if (!SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(std::max(intervalMs, 1)), nullptr))
            return 0;
        ticks_[id] = std::move(tick);
        return id;
    }
    void StopTimer(int id) override {
        KillTimer(window_, static_cast<UINT_PTR>(id));
        // A tick already in the queue finds no timer and is dropped.
        ticks_.erase(id);
    }
    void Tick(UINT_PTR id) {
        const auto it = ticks_.find(static_cast<int>(id));
        if (it == ticks_.end()) return;
        // Copied out of the map because the tick may call StopTimer, which erases the entry and
        // would destroy the function while it runs.
        const std::function<void()> tick = it->second;  // the tick may stop its timer
        tick();
    }
    // Set by Win32Platform's constructor to the message-only window, before any timer can be
    // started.
    HWND window_ = nullptr;

private:
    int next_ = 100;
    std::map<int, std::function<void()>> ticks_;
};

struct Win32Platform::Impl {
    std::string title;
    HWND messages = nullptr;
    Win32TimerService timers;
    std::unique_ptr<Win32ModalServices> modal;
    Win32DesktopMetrics desktop;
    Win32ImageReader images;
    GdiTextRenderer text;
    std::mutex tasksGuard;
    std::deque<std::function<void()>> tasks;  // guarded by tasksGuard

    // Messages that arrive before the Impl pointer is stored (those sent during CreateWindowExW)
    // or after the destructor clears it go to DefWindowProcW. The task timer is tested before the
    // general WM_TIMER case because both arrive as WM_TIMER.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self) return DefWindowProcW(window, message, w, l);
        if (message == WM_TIMER && w == kTaskTimer) {
            self->RunTasks();
            return 0;
        }
        if (message == WM_TIMER) {
            self->timers.Tick(w);
            return 0;
        }
        if (message == kTaskPosted) {
            self->RunTasks();
            return 0;
        }
        return DefWindowProcW(window, message, w, l);
    }

    // Runs the tasks posted while nothing more urgent waits: input, paints and
    // ticks go first, and the rest wait for the task timer, which comes after them.
    void RunTasks() {
        for (;;) {
            // The high word lists the kinds of message now waiting in the queue; any input, paint
            // or timer message stops the loop.
            if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER)) != 0) break;
            std::function<void()> task;
            {
                // The lock is held only while one task is taken, so a running task can post
                // further tasks, and other threads can push, without waiting on it.
                std::lock_guard<std::mutex> lock(tasksGuard);
                if (tasks.empty()) break;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
        // Tasks left over, because input arrived or tasks were posted meanwhile, rearm the task
        // timer at the shortest interval. An empty deque kills the timer so it does not keep
        // firing while idle.
        std::lock_guard<std::mutex> lock(tasksGuard);
        if (tasks.empty())
            KillTimer(messages, kTaskTimer);
        else
            SetTimer(messages, kTaskTimer, USER_TIMER_MINIMUM, nullptr);
    }
};

std::unique_ptr<Win32Platform> Win32Platform::Open(const std::string& title, std::string& error) {
    // GetProcessWindowStation returns NULL when the process has no window station, and therefore
    // no desktop to create windows on.
    if (!GetProcessWindowStation()) {
        error = "there is no desktop to show the album on";
        return nullptr;
    }
    return std::unique_ptr<Win32Platform>(new Win32Platform(title));
}

// The Impl pointer is stored only after CreateWindowExW returns, so messages sent during creation
// take Procedure's DefWindowProcW path.
Win32Platform::Win32Platform(const std::string& title) : impl_(std::make_unique<Impl>()) {
    impl_->title = title;
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = &Impl::Procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"pagefold messages";
    RegisterClassExW(&c);
    impl_->messages =
        CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
    SetWindowLongPtrW(impl_->messages, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
    impl_->timers.window_ = impl_->messages;
    impl_->modal = std::make_unique<Win32ModalServices>(title);
}

Win32Platform::~Win32Platform() {
    // Clearing the pointer first makes messages delivered during DestroyWindow go to
    // DefWindowProcW rather than into Impl.
    SetWindowLongPtrW(impl_->messages, GWLP_USERDATA, 0);
    DestroyWindow(impl_->messages);
}

TimerService& Win32Platform::Timers() { return impl_->timers; }
ModalServices& Win32Platform::Modal() { return *impl_->modal; }
const DesktopMetrics& Win32Platform::Desktop() const { return impl_->desktop; }
ImageFileReader& Win32Platform::Images() { return impl_->images; }
TextRenderer& Win32Platform::Text() { return impl_->text; }

std::unique_ptr<WindowSurface> Win32Platform::CreateWindowSurface(WindowClient& client, int clientWidth,
                                                                  int clientHeight) {
    auto window = std::make_unique<Win32AlbumWindow>(client, clientWidth, clientHeight, impl_->title);
    // Only the main window gets this handler; CreateFullScreenSurface leaves OnClose unset, so
    // closing the full-screen view does not end the loop.
    window->OnClose = [] {
        gCloseRequested = true;
        PostQuitMessage(0);
    };
    return window;
}

std::unique_ptr<WindowSurface> Win32Platform::CreateFullScreenSurface(WindowClient& client,
                                                                      const MonitorArea& monitor) {
    return std::make_unique<Win32AlbumWindow>(client, monitor, impl_->title);
}

void Win32Platform::RunLoop() {
    if (gCloseRequested) return;
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on failure; testing > 0 ends the loop on either.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Callable from any thread. The task is queued before the message is posted, so by the time the
// wake-up arrives the task is already in the deque, or an earlier RunTasks has already run it.
void Win32Platform::PostToMainThread(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(impl_->tasksGuard);
        impl_->tasks.push_back(std::move(task));
    }
    // Each post is one wake-up; one that finds the deque already emptied by an earlier run only
    // kills the task timer.
    PostMessageW(impl_->messages, kTaskPosted, 0, 0);
}

}  // namespace pagefold
