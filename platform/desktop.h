// What the window asks of the desktop: metrics, colours, image files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "pictures/bitmap.h"
#include "pictures/metafile.h"

namespace pagefold {

// One monitor: its place on the virtual desktop and its device pixels for
// each of a window's.
struct MonitorArea {
    Rect Area;
    int Scale = 1;
};

class DesktopMetrics {
public:
    virtual ~DesktopMetrics() = default;
    // The virtual desktop spanning all monitors.
    virtual Rect VirtualDesktop() const = 0;
    // Two presses of one button are a double click within this time (ms) ...
    virtual int DoubleClickTime() const = 0;
    // ... and this many pixels of each other, horizontally and vertically.
    virtual int DoubleClickDistance() const = 0;
    // The button-highlight colour, 0xFFRRGGBB.
    virtual uint32_t ButtonHighlightColour() const = 0;
    // The screen as a metafile's reference device: millimetres and pixels.
    virtual ReferenceDevice ReferenceScreen() const = 0;
    // The user's home folder; empty when the system knows none.
    virtual std::string HomeFolder() const = 0;
    // Device pixels for each of a window's on the screen the album starts
    // on: 1, or 2 and 3 on desktops at 200 % and 300 %.
    virtual int DeviceScale() const = 0;
    // The monitor that holds a screen point (the nearest one when none does).
    virtual MonitorArea MonitorAt(Point screen) const = 0;
};

// A line of text as the desktop's font draws it: how much each pixel is
// covered (0 to 255), row by row, for the window to lay in any colour.
struct TextMask {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Coverage;  // Width * Height, top row first
    uint8_t At(int x, int y) const { return Coverage[static_cast<size_t>(y) * Width + x]; }
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // `text` (UTF-8, one line or several) in the desktop's user-interface
    // font at `pixelHeight` device pixels, no wider than `maxWidth` (longer
    // lines wrap). Empty for empty text.
    virtual TextMask RenderText(const std::string& text, int pixelHeight, int maxWidth) = 0;
};

// Picture files the program does not decode itself (bitmaps, icons).
class ImageFileReader {
public:
    virtual ~ImageFileReader() = default;
    // The image in the file as a 24-bit bitmap, or nothing when it cannot be read.
    virtual std::optional<Bitmap> ReadImageFile(const std::string& path) = 0;
};

}  // namespace pagefold
