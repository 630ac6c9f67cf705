// The album measures the screen in its own units: device pixels at 96 dpi,
// so that a window of 677 x 535 keeps its size on a screen at 150 %. The
// system's DPI (the primary monitor's) turns one into the other; the window
// itself follows the DPI of the monitor it is on.
#pragma once

#include <windows.h>

#include "base/geometry.h"

namespace pagefold {

// The system's dots per inch: 96 at 100 %, 144 at 150 %.
UINT SystemDpi();
// The DPI of the monitor that holds `window` (the system's where Windows
// cannot tell).
UINT WindowDpi(HWND window);
// Device pixels for each of the album's at `dpi`, whole: 1, 2 or 3.
int ComposingScale(UINT dpi);

// How GDI reads a block of the program's pixels: 32 bits each (0xFFRRGGBB
// words), top row first.
inline BITMAPINFO TopDownPixels(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

inline int ToDevice(int units, UINT dpi) { return ::MulDiv(units, static_cast<int>(dpi), 96); }
inline int FromDevice(int device, UINT dpi) { return ::MulDiv(device, 96, static_cast<int>(dpi)); }
inline Rect FromDevice(const RECT& r, UINT dpi) {
    return Rect{FromDevice(r.left, dpi), FromDevice(r.top, dpi), FromDevice(r.right, dpi), FromDevice(r.bottom, dpi)};
}

}  // namespace pagefold
