#include "window/full_screen_view.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "album/album_reader.h"
#include "base/errors.h"
#include "window/error_report.h"
#include "window/full_screen_painting.h"

namespace pagefold {
namespace {

constexpr int kCaptionStepMs = 50;
constexpr int kCaptionTextHeight = 14;  // window pixels, as every size below
constexpr int kCaptionFromBottom = 24;
constexpr int kErrorTextHeight = 16;
constexpr uint32_t kTextColour = PackColour(235, 235, 235);
constexpr int kBoxShade = 150;  // how far a text's box darkens what is under it

// The picture a key brings, from `index` of `count` (perhaps out of range,
// to be held at the first or last); nothing for a key that brings none.
std::optional<int32_t> PictureForKey(uint16_t key, int32_t index, int32_t count) {
    switch (key) {
        case key::Right:
        case key::Down:
        case key::PageDown:
        case key::Space: return index + 1;
        case key::Left:
        case key::Up:
        case key::PageUp:
        case key::Backspace: return index - 1;
        case key::Home: return 0;
        case key::End: return count - 1;
        default: return std::nullopt;
    }
}

// `text` with a margin of `margin` around it, as a box whose top-left is
// `at` less the margin.
Rect BoxAround(const TextMask& text, Point at, int margin) {
    return Rect{at.X - margin, at.Y - margin, at.X + text.Width + margin, at.Y + text.Height + margin};
}

}  // namespace

FullScreenView::FullScreenView(Platform& platform, AlbumReader& album, DecodeService& decoder, Dispatcher dispatch)
    : platform_(platform),
      album_(album),
      decoder_(decoder),
      dispatch_(std::move(dispatch)),
      captionTimer_("captionTimer", platform.Timers()) {
    captionTimer_.Interval = kCaptionStepMs;
    captionTimer_.BeforeTick = [this] {
        if (surface_) surface_->PaintNow();
    };
    captionTimer_.Deliver = [this](Timer&) { dispatch_([this] { CaptionTick(); }); };
}

FullScreenView::~FullScreenView() {
    captionTimer_.SetEnabled(false);
    for (auto& [index, held] : pictures_) held.Ticket->Cancel();
}

Point FullScreenView::DeviceSize() const {
    return Point{monitor_.Area.Width() * monitor_.Scale, monitor_.Area.Height() * monitor_.Scale};
}

void FullScreenView::Open(int32_t index, const MonitorArea& monitor, std::function<void()> ended) {
    if (album_.ImageCount <= 0) return;
    if (open_) End();
    monitor_ = monitor;
    monitor_.Scale = std::clamp(monitor_.Scale, 1, 3);
    ended_ = std::move(ended);
    // A window left from an earlier view goes now, from the album's own
    // event: never from inside one of its own.
    surface_.reset();
    surface_ = platform_.CreateFullScreenSurface(*this, monitor_);
    open_ = true;
    const Point device = DeviceSize();
    picture_ = PixelSurface(device.X, device.Y, PackColour(0, 0, 0));
    frame_ = picture_;
    index_ = std::clamp(index, 0, album_.ImageCount - 1);
    Go(index_);
    surface_->Show(Point{monitor_.Area.Left, monitor_.Area.Top});
}

void FullScreenView::End() {
    if (!open_) return;
    open_ = false;
    captionTimer_.SetEnabled(false);
    surface_->Hide();
    for (auto& [index, held] : pictures_) held.Ticket->Cancel();
    pictures_.clear();
    picture_ = PixelSurface();
    frame_ = PixelSurface();
    captionBox_ = Rect{};
    shownError_.clear();
    if (auto ended = std::move(ended_)) ended();
}

void FullScreenView::Go(int32_t index) {
    index_ = std::clamp(index, 0, album_.ImageCount - 1);
    PlanPictures();
    ComposePicture();
    // Every press shows the number again, even one that stays where it is
    // (at the first or last picture).
    captionAgeMs_ = 0;
    captionOpacity_ = 255;
    captionTimer_.SetEnabled(false);
    captionTimer_.SetEnabled(true);
    ComposeCaption();
    InvalidateDevice(Rect{0, 0, frame_.Width(), frame_.Height()});
}

void FullScreenView::PlanPictures() {
    std::vector<int32_t> wanted;
    for (int32_t i : {index_, index_ + 1, index_ - 1})
        if (i >= 0 && i < album_.ImageCount) wanted.push_back(i);
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) {
            it->second.Ticket->Cancel();
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (int32_t i : wanted) {
        if (pictures_.count(i)) continue;
        Held& held = pictures_[i];
        // True colour whatever the book uses: the screen shows every colour.
        held.Ticket = decoder_.Submit(album_.PictureLoader(i), false, true, DeviceSize());
        // Settled on a worker, perhaps after the view has gone: only the
        // platform (which outlives every window) is touched there.
        held.Ticket->WhenSettled([view = std::weak_ptr<FullScreenView*>(self_), i, &platform = platform_] {
            platform.PostToMainThread([view, i] {
                const auto self = view.lock();
                if (!self) return;
                FullScreenView& v = **self;
                v.dispatch_([&v, i] {
                    // Only the picture on screen matters now; a neighbour
                    // waits, decoded, for its key.
                    if (!v.open_ || i != v.index_ || !v.pictures_.count(i) || v.pictures_[i].Taken) return;
                    v.ComposePicture();
                    v.ComposeCaption();
                    v.InvalidateDevice(Rect{0, 0, v.frame_.Width(), v.frame_.Height()});
                });
            });
        });
    }
}

FullScreenView::Held& FullScreenView::Take(int32_t index) {
    Held& held = pictures_.at(index);
    if (held.Taken) return held;
    held.Taken = true;
    try {
        std::shared_ptr<const JpegData> data = held.Ticket->Data();
        // A read that failed on the worker is made again here, to say why.
        if (!data) data = album_.ReadPictureData(index);
        held.Picture.LoadFromData(std::move(data));
        held.Picture.DecodeThrough(held.Ticket);
        held.Picture.Decoded();
    } catch (const DecodeStopped&) {
        throw;
    } catch (...) {
        held.Error = CurrentErrorReportText();
    }
    return held;
}

void FullScreenView::ComposePicture() {
    shownError_.clear();
    const auto found = pictures_.find(index_);
    if (found == pictures_.end() || (!found->second.Taken && found->second.Ticket->InFlight())) {
        picture_.Fill(PackColour(0, 0, 0));  // on its way
    } else {
        Held& held = Take(index_);
        const bool hasPixels = held.Picture.HasBitmap();
        if (hasPixels) {
            // A failed picture keeps what it decoded, and says so once: the
            // failure is not raised again.
            LayPicture(picture_, held.Picture.Decoded(), held.Picture.Width(), held.Picture.Height());
        } else {
            picture_.Fill(PackColour(0, 0, 0));
        }
        shownError_ = held.Error;
        if (!held.Error.empty()) {
            const int scale = monitor_.Scale;
            const TextMask text =
                platform_.Text().RenderText(held.Error, kErrorTextHeight * scale, picture_.Width() * 3 / 4);
            const int margin = 8 * scale;
            const int top = hasPixels ? picture_.Height() - (kCaptionFromBottom + 3 * kCaptionTextHeight) * scale -
                                            text.Height - margin
                                      : (picture_.Height() - text.Height) / 2;
            const Point at{(picture_.Width() - text.Width) / 2, top};
            ShadeBox(picture_, BoxAround(text, at, margin), kBoxShade);
            LayText(picture_, text, at, kTextColour, 255);
        }
    }
    frame_ = picture_;
    captionBox_ = Rect{};
}

void FullScreenView::ComposeCaption() {
    const Rect old = captionBox_;
    if (!old.IsEmpty()) CopyArea(picture_, frame_, old);
    captionBox_ = Rect{};
    if (captionOpacity_ > 0) {
        const int scale = monitor_.Scale;
        const std::string number = std::to_string(index_ + 1) + " / " + std::to_string(album_.ImageCount);
        const TextMask text = platform_.Text().RenderText(number, kCaptionTextHeight * scale, frame_.Width());
        const int margin = 6 * scale;
        const Point at{(frame_.Width() - text.Width) / 2, frame_.Height() - kCaptionFromBottom * scale - text.Height};
        captionBox_ = BoxAround(text, at, margin);
        ShadeBox(frame_, captionBox_, kBoxShade * captionOpacity_ / 255);
        LayText(frame_, text, at, kTextColour, captionOpacity_);
    }
    InvalidateDevice(Union(old, captionBox_));
}

void FullScreenView::CaptionTick() {
    captionAgeMs_ += kCaptionStepMs;
    const int fading = captionAgeMs_ - kCaptionHoldMs;
    if (fading <= 0) return;
    captionOpacity_ = std::max(0, 255 - 255 * fading / kCaptionFadeMs);
    if (captionOpacity_ == 0) captionTimer_.SetEnabled(false);
    ComposeCaption();
}

void FullScreenView::InvalidateDevice(const Rect& device) {
    if (!surface_ || device.IsEmpty()) return;
    const int s = monitor_.Scale;
    const Rect window{device.Left / s, device.Top / s, (device.Right + s - 1) / s, (device.Bottom + s - 1) / s};
    surface_->Invalidate(Intersection(window, Rect{0, 0, monitor_.Area.Width(), monitor_.Area.Height()}));
}

const PixelSurface* FullScreenView::PaintFrame(const Rect&) { return open_ ? &frame_ : nullptr; }

// --- Input ----------------------------------------------------------------------

void FullScreenView::KeyPressed(uint16_t key, ShiftState) {
    dispatch_([this, key] {
        if (!open_) return;
        if (key == key::Escape) {
            End();
            return;
        }
        if (const std::optional<int32_t> next = PictureForKey(key, index_, album_.ImageCount)) Go(*next);
    });
}

void FullScreenView::WheelTurned(int notches) {
    dispatch_([this, notches] {
        if (open_ && notches != 0) Go(index_ + notches);
    });
}

void FullScreenView::MousePressed(MouseButton button, Point, ShiftState, int64_t) {
    if (button == MouseButton::Right) pressedRight_ = true;
    if (button == MouseButton::Left) pressedLeft_ = true;
}

void FullScreenView::MouseReleased(MouseButton button, Point, ShiftState) {
    dispatch_([this, button] {
        if (!open_) return;
        // A right click ends the view; a left click shows the next picture.
        // Only releases whose press came here count: the click that opened
        // the view ends in the book's window.
        if (button == MouseButton::Right && std::exchange(pressedRight_, false))
            End();
        else if (button == MouseButton::Left && std::exchange(pressedLeft_, false))
            Go(index_ + 1);
    });
}

void FullScreenView::CloseRequested() {
    dispatch_([this] { End(); });
}

void FullScreenView::ScaleChanged(int scale) {
    dispatch_([this, scale] {
        if (!open_ || std::clamp(scale, 1, 3) == monitor_.Scale) return;
        monitor_.Scale = std::clamp(scale, 1, 3);
        // The pictures held were for the old device size.
        for (auto& [index, held] : pictures_) held.Ticket->Cancel();
        pictures_.clear();
        const Point device = DeviceSize();
        picture_ = PixelSurface(device.X, device.Y, PackColour(0, 0, 0));
        frame_ = picture_;
        Go(index_);
    });
}

}  // namespace pagefold
