// What the window asks of the desktop: metrics, colours, image files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/geometry.h"
#include "pictures/bitmap.h"
#include "pictures/metafile.h"

namespace pagefold {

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
};

// Picture files the program does not decode itself (bitmaps, icons).
class ImageFileReader {
public:
    virtual ~ImageFileReader() = default;
    // The image in the file as a 24-bit bitmap, or nothing when it cannot be read.
    virtual std::optional<Bitmap> ReadImageFile(const std::string& path) = 0;
};

}  // namespace pagefold
