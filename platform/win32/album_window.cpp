/*
 * Runs the album's borderless Win32 window, either windowed with a task-bar button or as a topmost
 * full-screen popup over one monitor. Positions and sizes are kept in the album's units and
 * converted to device pixels with the current dpi_; mouse positions are converted back through
 * FromDevice. Messages reach Handle through Procedure, which finds the object in GWLP_USERDATA,
 * and become calls on the WindowClient. Paint asks the client for a frame and copies it one to
 * one, or stretches it when the frame size differs from the window's device size. gCurrent records
 * the windowed instance so that a full-screen window can be owned by it.
 */
#include "platform/win32/album_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/trace.h"
#include "base/windows/wide_text.h"
#include "pictures/bitmap.h"
#include "pictures/pixel_surface.h"
#include "pictures/resampling.h"
#include "platform/save_dialog.h"
#include "platform/win32/key_mapping.h"
#include "platform/win32/screen_units.h"

namespace pagefold {
namespace {

constexpr wchar_t kWindowClass[] = L"pagefold album";
// Only the windowed constructor sets this; the full-screen window uses it as its owner.
Win32AlbumWindow* gCurrent = nullptr;
// True only while PaintFrame runs, so Painting() lets other code tell whether a paint is in
// progress.
bool gPainting = false;

void RegisterWindowClass() {
    // The static initialiser registers the class once per process, however many windows are made.
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcW;  // replaced per window at creation
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.lpszClassName = kWindowClass;
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
}

// The modifier keys and buttons held, from a mouse message's flags.
ShiftState Shift(WPARAM flags) {
    ShiftState shift = 0;
    if (flags & MK_SHIFT) shift |= kShiftKey;
    if (flags & MK_CONTROL) shift |= kCtrlKey;
    // Mouse message flags carry no Alt bit, so Alt is read from the key state.
    if (GetKeyState(VK_MENU) < 0) shift |= kAltKey;
    if (flags & MK_LBUTTON) shift |= kLeftButton;
    if (flags & MK_RBUTTON) shift |= kRightButton;
    if (flags & MK_MBUTTON) shift |= kMiddleButton;
    return shift;
}

ShiftState KeyShift() {
    ShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= kShiftKey;
    if (GetKeyState(VK_CONTROL) < 0) shift |= kCtrlKey;
    if (GetKeyState(VK_MENU) < 0) shift |= kAltKey;
    return shift;
}

ShiftState ButtonFlag(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return kLeftButton;
        case MouseButton::Right: return kRightButton;
        case MouseButton::Middle: return kMiddleButton;
    }
    // Only reached for a value outside the three enumerators.
    return 0;
}

// A 32-bit icon of `size` pixels: the picture at its proportions in the
// middle, clear around it.
HICON MakeIcon(const Bitmap& picture, int size) {
    const Rect fit = ScaledFit(picture.Width(), picture.Height(), size, size);
    // An icon size of 0 gives an empty fit, and no icon is made.
    if (fit.IsEmpty()) return nullptr;
    const Bitmap scaled = Resampled(picture, fit.Width(), fit.Height());
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = size;
    // A negative height makes the rows top-down, matching the row order of `scaled`.
    header.bV5Height = -size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour) return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    // Pixels outside the fit stay zero, which gives the clear margin around the picture.
    std::fill_n(out, static_cast<size_t>(size) * size, 0u);
    for (int y = 0; y < fit.Height(); ++y)
        for (int x = 0; x < fit.Width(); ++x) {
            // Each row of `scaled` has three bytes per pixel, passed to PackColour in reverse
            // order.
            const uint8_t* p = scaled.Row(y) + x * 3;
            out[(fit.Top + y) * size + fit.Left + x] = PackColour(p[2], p[1], p[0]);
        }
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    // TRUE makes an icon rather than a cursor; the hotspot fields are then ignored.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted right away.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

Win32AlbumWindow::Win32AlbumWindow(WindowClient& client, int clientWidth, int clientHeight, const std::string& title)
    : client_(client), fullScreen_(false), width_(clientWidth), height_(clientHeight) {
    RegisterWindowClass();
    dpi_ = SystemDpi();
    // A popup: no frame, no caption; its own button on the task bar.
    window_ = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, Widen(title).c_str(),
                              WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, ToDevice(width_, dpi_),
                              ToDevice(height_, dpi_), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Messages sent during CreateWindowExW have already gone to DefWindowProcW; only after these
    // two calls does Procedure forward messages to this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    gCurrent = this;
}

Win32AlbumWindow::Win32AlbumWindow(WindowClient& client, const MonitorArea& monitor, const std::string& title)
    : client_(client), fullScreen_(true), width_(monitor.Area.Width()), height_(monitor.Area.Height()) {
    RegisterWindowClass();
    dpi_ = SystemDpi();
    // Windows keeps an owned window above its owner, so the full-screen popup stays over the album
    // window.
    const HWND owner = gCurrent ? gCurrent->Handle() : nullptr;
    window_ =
        CreateWindowExW(WS_EX_TOPMOST, kWindowClass, Widen(title).c_str(), WS_POPUP, ToDevice(monitor.Area.Left, dpi_),
                        ToDevice(monitor.Area.Top, dpi_), ToDevice(width_, dpi_), ToDevice(height_, dpi_), owner,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    position_ = Point{monitor.Area.Left, monitor.Area.Top};
}

Win32AlbumWindow::~Win32AlbumWindow() {
    if (gCurrent == this) gCurrent = nullptr;
    if (window_) {
        // With the pointer cleared, messages sent during DestroyWindow go to DefWindowProcW and
        // not to this object while it is being destroyed.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

Win32AlbumWindow* Win32AlbumWindow::Current() { return gCurrent; }
bool Win32AlbumWindow::Painting() { return gPainting; }

void Win32AlbumWindow::Show(Point position) {
    if (!fullScreen_) {
        position_ = position;
        SetWindowPos(window_, nullptr, ToDevice(position.X, dpi_), ToDevice(position.Y, dpi_), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The monitor it landed on may be at another scale than the system's.
        if (const UINT dpi = WindowDpi(window_); dpi != dpi_) {
            dpi_ = dpi;
            SetWindowPos(window_, nullptr, 0, 0, ToDevice(width_, dpi_), ToDevice(height_, dpi_),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            client_.ScaleChanged(ComposingScale(dpi_));
        }
    }
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    // The full-screen popup takes keyboard focus explicitly.
    if (fullScreen_) SetFocus(window_);
    InvalidateRect(window_, nullptr, FALSE);
}

void Win32AlbumWindow::MoveTo(Point position) {
    position_ = position;
    SetWindowPos(window_, nullptr, ToDevice(position.X, dpi_), ToDevice(position.Y, dpi_), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32AlbumWindow::Invalidate(const Rect& area) {
    // Whole device pixels around the area, however the zoom rounds.
    RECT r{ToDevice(area.Left, dpi_) - 1, ToDevice(area.Top, dpi_) - 1, ToDevice(area.Right, dpi_) + 1,
           ToDevice(area.Bottom, dpi_) + 1};
    InvalidateRect(window_, &r, FALSE);
}

void Win32AlbumWindow::PaintNow() { UpdateWindow(window_); }

void Win32AlbumWindow::SetIcon(const Bitmap& picture) {
    if (picture.Empty()) return;
    HICON big = MakeIcon(picture, GetSystemMetrics(SM_CXICON));
    HICON small = MakeIcon(picture, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    // The old icons are destroyed only after the new ones are set, so the window never refers to a
    // destroyed icon.
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
    bigIcon_ = big;
    smallIcon_ = small;
}

void Win32AlbumWindow::Hide() { ShowWindow(window_, SW_HIDE); }

void Win32AlbumWindow::Close() {
    if (fullScreen_) {
        // The full-screen window only hides; the windowed one hands the close to OnClose.
        ShowWindow(window_, SW_HIDE);
        return;
    }
    // The window stays until the loop ends; then the program closes it.
    if (OnClose) OnClose();
}

LRESULT CALLBACK Win32AlbumWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // A null pointer means a message before the pointer was stored or after the destructor cleared
    // it.
    auto* self = reinterpret_cast<Win32AlbumWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, w, l);
    return self->Handle(message, w, l);
}

Point Win32AlbumWindow::ToClient(LPARAM l) const {
    return Point{FromDevice(GET_X_LPARAM(l), dpi_), FromDevice(GET_Y_LPARAM(l), dpi_)};
}

void Win32AlbumWindow::Button(MouseButton button, bool down, LPARAM l, WPARAM w) {
    // The buttons held before the event: the pressed one with them on a press
    // as on its release.
    const ShiftState shift = Shift(w) | ButtonFlag(button);
    if (down) {
        // Only the left button captures the mouse, so a drag goes on reporting outside the window.
        if (button == MouseButton::Left) SetCapture(window_);
        client_.MousePressed(button, ToClient(l), shift, static_cast<int64_t>(GetMessageTime()));
        return;
    }
    if (button == MouseButton::Left && GetCapture() == window_) {
        releasingCapture_ = true;  // released by us: not a capture lost
        ReleaseCapture();
        releasingCapture_ = false;
    }
    client_.MouseReleased(button, ToClient(l), shift);
}

void Win32AlbumWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    // The invalid rectangle is converted to album units and clipped to the window's album size.
    const Rect area = Intersection(FromDevice(ps.rcPaint, dpi_), Rect{0, 0, width_, height_});
    // Widened by one pixel of the album's: a device pixel at a fractional
    // zoom may show parts of two.
    const Rect asked =
        Intersection(Rect{area.Left - 1, area.Top - 1, area.Right + 1, area.Bottom + 1}, Rect{0, 0, width_, height_});
    gPainting = true;
    const PixelSurface* frame = asked.IsEmpty() ? nullptr : client_.PaintFrame(asked);
    gPainting = false;
    if (frame && frame->Width() > 0) {
        BITMAPINFO info = TopDownPixels(frame->Width(), frame->Height());
        const int deviceWidth = ToDevice(width_, dpi_), deviceHeight = ToDevice(height_, dpi_);
        // Equal sizes mean the client composed at device resolution, so no scaling is needed.
        if (deviceWidth == frame->Width() && deviceHeight == frame->Height()) {
            // One to one: only the rows asked for go to the device.
            SetDIBitsToDevice(dc, 0, 0, frame->Width(), frame->Height(), 0, 0, 0, frame->Height(), frame->Data(), &info,
                              DIB_RGB_COLORS);
        } else {
            // HALFTONE needs the brush origin reset after it is set.
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, 0, 0, deviceWidth, deviceHeight, 0, 0, frame->Width(), frame->Height(), frame->Data(),
                          &info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    EndPaint(window_, &ps);
}

LRESULT Win32AlbumWindow::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: Paint(); return 0;
        // Returning 1 skips the erase, which would otherwise flicker before each frame is copied.
        case WM_ERASEBKGND: return 1;  // every paint covers its whole area
        case WM_LBUTTONDOWN: Button(MouseButton::Left, true, l, w); return 0;
        case WM_LBUTTONUP: Button(MouseButton::Left, false, l, w); return 0;
        case WM_RBUTTONDOWN: Button(MouseButton::Right, true, l, w); return 0;
        case WM_RBUTTONUP: Button(MouseButton::Right, false, l, w); return 0;
        case WM_MBUTTONDOWN: Button(MouseButton::Middle, true, l, w); return 0;
        case WM_MBUTTONUP: Button(MouseButton::Middle, false, l, w); return 0;
        case WM_MOUSEMOVE: client_.MouseMoved(ToClient(l), Shift(w)); return 0;
        case WM_CAPTURECHANGED:
            // A menu, a box or another program took the mouse during a press.
            if (!releasingCapture_ && reinterpret_cast<HWND>(l) != window_) client_.CaptureLost();
            return 0;
        // One notch of 120 gives -1; for example, a delta of -240 gives 2. Partial deltas below
        // one notch give 0.
        case WM_MOUSEWHEEL: client_.WheelTurned(-GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA); return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const ShiftState shift = KeyShift();
            // Alt+F4 closes the window as everywhere on Windows.
            if (message == WM_SYSKEYDOWN && w == VK_F4) break;
            client_.KeyPressed(KeyFor(static_cast<unsigned>(w)), shift);
            // The Menu key and Shift+F10 open the album's context menu after the key itself is
            // reported.
            if (w == VK_APPS || (w == VK_F10 && shift == kShiftKey)) client_.ContextMenuRequested();
            return 0;
        }
        case WM_SYSKEYUP:
            // F10 and Alt alone would open the window menu.
            if (w == VK_F10 || w == VK_MENU) return 0;
            break;
        case WM_SYSCHAR:
        // Both are swallowed: the key handling above already asks for the context menu.
        case WM_CONTEXTMENU: return 0;  // the keys above ask for the menu
        case WM_CLOSE: client_.CloseRequested(); return 0;
        case WM_MOVE:
            // Only real moves of the visible windowed album reach the client; a move that leaves
            // position_ unchanged, such as one made by MoveTo or Show, is not reported.
            if (!fullScreen_ && IsWindowVisible(window_)) {
                RECT r;
                GetWindowRect(window_, &r);
                const Point at{FromDevice(r.left, dpi_), FromDevice(r.top, dpi_)};
                if (at.X != position_.X || at.Y != position_.Y) {
                    position_ = at;
                    client_.Moved(at);
                }
            }
            return 0;
        case WM_DPICHANGED: {
            // Another monitor, or another setting: the window keeps its size
            // in the album's units, and frames come at the new scale.
            dpi_ = HIWORD(w);
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, ToDevice(width_, dpi_),
                         ToDevice(height_, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
            client_.ScaleChanged(ComposingScale(dpi_));
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        }
        case WM_QUERYENDSESSION: return TRUE;
        case WM_ENDSESSION:
            // A nonzero w means the session is really ending, so the album closes as on a close
            // request.
            if (w) client_.CloseRequested();
            return 0;
        default: break;
    }
    return DefWindowProcW(window_, message, w, l);
}

}  // namespace pagefold
