// What the benches read off an X server's screen: a rectangle's pixels, and
// milliseconds between two moments.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <vector>

namespace pagefold::bench {

using Clock = std::chrono::steady_clock;

inline std::vector<char> Grab(Display* display, Window root, int x, int y, int width, int height) {
    XImage* image =
        XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * height);
    XDestroyImage(image);
    return pixels;
}

inline double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace pagefold::bench
