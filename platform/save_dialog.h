// The save-picture dialog as the platform shows it: a save-file dialog with
// the album's file types, extended by a picture column that previews the
// selected file. What the column shows is decided by the album's own code
// (PictureColumnModel); the platform only draws it.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace pagefold {

class Graphic;

struct SaveDialogFilter {
    std::string Description;  // "Bitmaps (*.bmp)"
    std::string Pattern;      // "*.bmp"
};

struct SaveDialogRequest {
    std::vector<SaveDialogFilter> Filters;
    int FilterIndex = 1;   // 1-based
    std::string FileName;  // the dialog opens in its folder with its name part typed
};

struct SaveDialogResult {
    std::string FileName;  // the full path as confirmed, no extension added
    int FilterIndex = 1;
};

// While the dialog is open: the path it currently holds and the type selected.
class SaveDialogSession {
public:
    virtual ~SaveDialogSession() = default;
    virtual std::string CurrentPath() const = 0;
    virtual int CurrentFilterIndex() const = 0;
};

// The picture column's state.
class PictureColumnModel {
public:
    virtual ~PictureColumnModel() = default;
    // The dialog opened: no picture, "(None)".
    virtual void Reset() = 0;
    // The user selected `path` in the dialog's list.
    virtual void Select(const std::string& path) = 0;
    // Drawing the picture failed: the panel says so.
    virtual void DrawFailed() = 0;

    virtual const std::string& Label() const = 0;    // above the picture
    virtual const std::string& Caption() const = 0;  // centred in the picture's panel
    virtual bool PreviewEnabled() const = 0;
    virtual Graphic* Picture() const = 0;  // nullptr: none
    // False while the selected picture is still being decoded: the column
    // shows no picture yet, and `ready` (SetOnPictureReady) is called on the
    // main thread once it can.
    virtual bool PictureReady() const = 0;
    virtual void SetOnPictureReady(std::function<void()> ready) = 0;
};

// Where a picture of w x h goes in a control of cw x ch: as large as fits
// with its proportions kept, centred (a picture without a size fills it).
inline Rect ScaledFit(int w, int h, int cw, int ch) {
    int fw = cw, fh = ch;
    if (w > 0 && h > 0) {
        const double ratio = static_cast<double>(w) / h;
        if (w > h) {
            fw = cw;
            fh = static_cast<int>(cw / ratio);
            if (fh > ch) {
                fh = ch;
                fw = static_cast<int>(ch * ratio);
            }
        } else {
            fh = ch;
            fw = static_cast<int>(ch * ratio);
            if (fw > cw) {
                fw = cw;
                fh = static_cast<int>(cw / ratio);
            }
        }
    }
    const int left = (cw - fw) / 2, top = (ch - fh) / 2;
    return Rect{left, top, left + fw, top + fh};
}

// The preview window's client size for a picture of `picture` pixels: the
// picture at its own size plus the frame around it (`window` - `inner`, the
// panel's 5-pixel border on each side), capped at three quarters of the
// monitor. A picture of width 0 keeps the window's default.
inline Point PreviewClientSize(Point picture, Point window, Point inner, Point monitor) {
    if (picture.X <= 0) return window;
    const int width = std::min(monitor.X * 3 / 4, window.X - inner.X + picture.X + 10);
    const int height = std::min(monitor.Y * 3 / 4, window.Y - inner.Y + picture.Y + 10);
    return Point{width, height};
}

}  // namespace pagefold
