#include "platform/win32/screen_units.h"

#include <algorithm>

namespace pagefold {
namespace {

// Windows 10 1607 and later; looked up so that an older system (or Wine)
// without them runs at its screen's DPI as the system reports it.
template <typename Function>
Function User32(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT SystemDpi() {
    static const UINT dpi = [] {
        if (auto forSystem = User32<UINT(WINAPI*)()>("GetDpiForSystem")) return forSystem();
        HDC screen = GetDC(nullptr);
        const int perInch = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return static_cast<UINT>(perInch > 0 ? perInch : 96);
    }();
    return dpi;
}

UINT WindowDpi(HWND window) {
    static const auto forWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = forWindow && window ? forWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

int ComposingScale(UINT dpi) { return std::clamp(static_cast<int>((dpi + 95) / 96), 1, 3); }

}  // namespace pagefold
