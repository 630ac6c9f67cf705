// The full-screen view of the album's pictures: one picture at a time on
// black, as large as the monitor allows at its proportions and at the
// monitor's device pixels, with its number ("7 / 120") that fades after a
// moment. The keys and the wheel go through the album; Esc, a right click
// or the window's close end the view, and the book behind it is left as it
// was.
//
// Pictures decode on the decode service at the screen's size (DCT scaling
// and area averaging, as for pages); the one shown and its neighbours are
// kept, the others given up, all inside the service's one memory budget. A
// picture that fails shows its error in the view, as far as it decoded,
// and is not decoded again while the view is open.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "pictures/decode_service.h"
#include "pictures/jpeg_image.h"
#include "pictures/pixel_surface.h"
#include "platform/platform.h"
#include "window/timer.h"

namespace pagefold {

class AlbumReader;

class FullScreenView : public WindowClient {
public:
    // Every event of the view runs through `dispatch`, the album window's
    // one dispatch point (an escaping error is reported there).
    using Dispatcher = std::function<void(const std::function<void()>&)>;
    FullScreenView(Platform& platform, AlbumReader& album, DecodeService& decoder, Dispatcher dispatch);
    ~FullScreenView() override;
    FullScreenView(const FullScreenView&) = delete;
    FullScreenView& operator=(const FullScreenView&) = delete;

    // Opens the view on `monitor` showing picture `index` (0 <= index <
    // the album's ImageCount); `ended` runs once the user ends it.
    void Open(int32_t index, const MonitorArea& monitor, std::function<void()> ended);
    // Ends the view: its window goes, its pictures are let go.
    void End();

    bool IsOpen() const { return open_; }
    // The picture shown (or on its way).
    int32_t Index() const { return index_; }
    // The caption's opacity now: 255 just after a picture is shown, 0 once
    // it has faded.
    int CaptionOpacity() const { return captionOpacity_; }
    // The error text shown for the picture on screen ("" when it decoded).
    const std::string& ShownError() const { return shownError_; }
    // The pictures decoding or decoded for the view.
    bool Holds(int32_t index) const { return pictures_.count(index) != 0; }
    const PixelSurface& Frame() const { return frame_; }

    // How long the caption stays before it fades, and how long it fades.
    static constexpr int kCaptionHoldMs = 1500;
    static constexpr int kCaptionFadeMs = 500;

    // WindowClient
    void MousePressed(MouseButton button, Point client, ShiftState shift, int64_t timeMs) override;
    void MouseReleased(MouseButton button, Point client, ShiftState shift) override;
    void MouseMoved(Point, ShiftState) override {}
    void CaptureLost() override {}
    void KeyPressed(uint16_t key, ShiftState shift) override;
    void WheelTurned(int notches) override;
    void ContextMenuRequested() override {}
    void CloseRequested() override;
    void Moved(Point) override {}
    void ScaleChanged(int scale) override;
    const PixelSurface* PaintFrame(const Rect& area) override;

private:
    // One picture of the view: its decoding, and once taken, what it shows.
    struct Held {
        std::shared_ptr<DecodeTicket> Ticket;
        bool Taken = false;
        JpegImage Picture;  // the bytes and the decoded pixels, once taken
        std::string Error;  // the decoding's or the read's error, once taken
    };

    void Go(int32_t index);
    // Keeps the picture shown and its neighbours decoding; gives up the rest.
    void PlanPictures();
    // Takes picture `index` from its decoding (on the window's thread).
    Held& Take(int32_t index);
    // Lays the picture shown, or black while it decodes, and its caption.
    void ComposePicture();
    void ComposeCaption();
    void CaptionTick();
    void InvalidateDevice(const Rect& device);
    Point DeviceSize() const;

    Platform& platform_;
    AlbumReader& album_;
    DecodeService& decoder_;
    Dispatcher dispatch_;
    std::unique_ptr<WindowSurface> surface_;
    std::function<void()> ended_;
    MonitorArea monitor_;
    bool open_ = false;
    int32_t index_ = 0;
    std::map<int32_t, Held> pictures_;
    std::string shownError_;

    PixelSurface picture_;  // the picture laid on black, without the caption
    PixelSurface frame_;    // what the screen shows: picture_ and the caption
    Timer captionTimer_;
    int captionAgeMs_ = 0;
    int captionOpacity_ = 0;
    Rect captionBox_;  // device pixels; empty: none laid
    bool pressedRight_ = false;
    bool pressedLeft_ = false;
    // Posted tasks find the view through this, or not at all once it has gone.
    std::shared_ptr<FullScreenView*> self_ = std::make_shared<FullScreenView*>(this);
};

}  // namespace pagefold
