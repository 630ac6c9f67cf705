#include "window/album_form.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include <new>

#include "album/temporary_copy.h"
#include "base/errors.h"
#include "base/trace.h"
#include "window/album_form_description.h"
#include "window/compositor.h"
#include "window/error_report.h"
#include "window/resources/builtin_pictures.h"
#include "window/resources/frame_painting.h"

namespace pagefold {

AlbumForm::AlbumForm(Platform& platform, PictureDecoding decoding)
    : Control("AlbumForm"),
      turnTimer("Timer1", platform.Timers()),
      autoTurnTimer("Timer2", platform.Timers()),
      savePictureDialog("SavePictureDialog1", platform),
      platform_(platform),
      decoder_(decoding.Memory, decoding.Workers) {
    // A picture needed now, with the budget full, first lets the pictures
    // decoded ahead go.
    decoder_.Memory()->SetReleaser([this] { ahead_.Clear(); });
    savePictureDialog.Column().DecodeWith(
        &decoder_, [&platform](std::function<void()> task) { platform.PostToMainThread(std::move(task)); });
    ApplyDescription();
    UseScale(platform_.Desktop().DeviceScale());
    surface_ = platform_.CreateWindowSurface(*this, ClientWidth, ClientHeight);
    for (Timer* timer : {&turnTimer, &autoTurnTimer}) {
        timer->BeforeTick = [this] { surface_->PaintNow(); };
        timer->Deliver = [this](Timer& t) {
            Dispatch([&t] {
                if (t.OnTimer) t.OnTimer(t);
            });
        };
    }
}

AlbumForm::~AlbumForm() {
    if (firstFrame_.valid()) firstFrame_.wait();
    // An opening still under way stops between pieces of its copy.
    cancelOpening_ = true;
    if (opening_.valid()) opening_.wait();
    // Timers stop before the views and the album they act on go away.
    turnTimer.SetEnabled(false);
    autoTurnTimer.SetEnabled(false);
    ahead_.Clear();
    savePictureDialog.Column().Reset();
    savePictureDialog.Column().DecodeWith(nullptr, nullptr);
    decoder_.Stop();
    decoder_.Memory()->SetReleaser(nullptr);
}

void AlbumForm::Dispatch(const std::function<void()>& handler) {
    WaitForFirstFrame();
    firstFrameFresh_ = false;
    std::string text;
    try {
        handler();
        return;
    } catch (const DecodeStopped&) {
        return;  // the window is closing: nothing to report
    } catch (...) {
        text = CurrentErrorReportText();
    }
    router_.CancelCapture();
    platform_.Modal().ErrorReport(text);
}

void AlbumForm::Create() {
    Dispatch([this] {
        if (OnCreate) OnCreate(*this);
    });
}

void AlbumForm::Destroy() {
    surface_->Hide();
    Dispatch([this] {
        if (OnDestroy) OnDestroy(*this);
    });
}

void AlbumForm::Show() {
    shown_ = true;
    if (!frameComposed_ && !firstFrame_.valid()) {
        // Nothing else reads the views or the frame until WaitForFirstFrame.
        firstFrame_ = std::async(std::launch::async, [this] {
            compositor_.Compose(frame_, Color, stack_.BottomToTop(), Rect{0, 0, ClientWidth, ClientHeight}, scale_);
        });
    }
    surface_->Show(Point{Left, Top});
}

void AlbumForm::SetLeft(int value) {
    if (value == Left) return;
    Left = value;
    if (shown_) surface_->MoveTo(Point{Left, Top});
}

void AlbumForm::SetTop(int value) {
    if (value == Top) return;
    Top = value;
    if (shown_) surface_->MoveTo(Point{Left, Top});
}

void AlbumForm::Close() { surface_->Close(); }

void AlbumForm::OpenAlbum() { Album.OpenAlbum(ExecutablePath); }

void AlbumForm::OpenAlbumBehind() {
    openingPending_ = false;
    // The private folder is chosen here, on the window's thread, once.
    (void)PrivateFolderPath();
    cancelOpening_ = false;
    opening_ = std::async(std::launch::async,
                          [this, path = ExecutablePath, opener = Opener, window = std::weak_ptr<AlbumForm*>(self_)] {
                              // However the opening ends, the window hears of it on its thread.
                              struct Tell {
                                  Platform& platform;
                                  std::weak_ptr<AlbumForm*> window;
                                  ~Tell() {
                                      platform.PostToMainThread([window = window] {
                                          const auto form = window.lock();
                                          if (!form) return;
                                          AlbumForm& f = **form;
                                          f.Dispatch([&f] {
                                              if (!f.opening_.valid()) return;  // a command took it already
                                              f.TakeOpenedAlbum();
                                              // After the first frame, the first spread decodes now.
                                              if (!f.decodeAheadAfterFirstFrame_) f.DecodeAhead();
                                          });
                                      });
                                  }
                              } tell{platform_, window};
                              return opener(path, &cancelOpening_);
                          });
}

bool AlbumForm::AlbumOpened() const {
    return !openingPending_ &&
           (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void AlbumForm::TakeOpenedAlbum() {
    // Needed before the first frame: the opening starts now.
    if (openingPending_) OpenAlbumBehind();
    if (!opening_.valid()) return;
    std::future<AlbumReader::Opened> opening = std::move(opening_);
    try {
        Album.Adopt(opening.get());
        Trace(TraceTopic::Window, "the album is open: %d pictures", Album.ImageCount);
    } catch (...) {
        // Reported as the open at start-up always was; the window goes on.
        const std::string text = CurrentErrorReportText();
        router_.CancelCapture();
        platform_.Modal().ErrorReport(text);
    }
}

void AlbumForm::LoadPicture(int32_t index, PageView& view) {
    const JpegImage picture = ahead_.Picture(index);
    view.Picture.Assign(&picture);
    view.AlbumPicture = index;
    prepareAfterFrame_ = true;
}

void AlbumForm::DecodeAhead() {
    // While the album opens there is nothing to decode; its end plans again.
    if (!AlbumOpened()) return;
    TakeOpenedAlbum();
    ahead_.Plan(PicturesToDecodeAhead(Book.TurnCount, Album.ImageCount));
}

// --- Painting ---------------------------------------------------------------

void AlbumForm::InvalidateArea(const Rect& area) {
    const Rect clipped = Intersection(area, Rect{0, 0, ClientWidth, ClientHeight});
    if (clipped.IsEmpty() || !surface_) return;
    surface_->Invalidate(clipped);
}

void AlbumForm::WaitForFirstFrame() {
    if (!firstFrame_.valid()) return;
    try {
        firstFrame_.get();
        firstFrameFresh_ = true;
    } catch (...) {
        // Raised where composing in place would have raised it: at the paint.
        firstFrameError_ = std::current_exception();
    }
}

const PixelSurface* AlbumForm::PaintFrame(const Rect& area) {
    bool composed = false;
    WaitForFirstFrame();
    const bool firstFrameFresh = std::exchange(firstFrameFresh_, false);
    Dispatch([this, &composed, &area, firstFrameFresh] {
        if (firstFrameError_) std::rethrow_exception(std::exchange(firstFrameError_, nullptr));
        // The image outside the area is still what the screen shows there;
        // a first frame composed ahead holds the whole window.
        if (!firstFrameFresh) compositor_.Compose(frame_, Color, stack_.BottomToTop(), area, scale_);
        composed = true;
    });
    if (composed) frameComposed_ = true;
    // After the first frame that shows pages just loaded (still hidden under
    // the turning ones), before the next tick: their renditions, so the tick
    // that shows them has less to do.
    if (composed && prepareAfterFrame_) {
        prepareAfterFrame_ = false;
        platform_.PostToMainThread([window = std::weak_ptr<AlbumForm*>(self_)] {
            if (const auto form = window.lock()) {
                try {
                    (*form)->compositor_.Prepare((*form)->stack_.BottomToTop(), (*form)->scale_);
                } catch (const std::exception& error) {
                    // Memory short: the frame that needs a rendition makes it.
                    Trace(TraceTopic::Window, "renditions not prepared ahead (%s); frames make them", error.what());
                }
            }
        });
    }
    if (composed && decodeAheadAfterFirstFrame_) {
        decodeAheadAfterFirstFrame_ = false;
        Trace(TraceTopic::Window, "start: the first frame is composed");
        platform_.PostToMainThread([window = std::weak_ptr<AlbumForm*>(self_)] {
            if (const auto form = window.lock()) {
                // The frame is on its way to the screen: the album opens now.
                if ((*form)->openingPending_) (*form)->OpenAlbumBehind();
                (*form)->Dispatch([form] { (*form)->DecodeAhead(); });
                (*form)->ShowCoverAsIcon();
            }
        });
    }
    return composed ? &frame_ : nullptr;
}

void AlbumForm::ShowCoverAsIcon() {
    // The cover as the first frame showed it: decoded already, nothing more
    // to read. Without one, the desktop's own icon stays.
    try {
        if (Graphic* picture = cover.Picture.Held())
            if (const Bitmap* bitmap = picture->DrawingBitmap(); bitmap && !bitmap->Empty()) surface_->SetIcon(*bitmap);
    } catch (const std::exception& error) {
        Trace(TraceTopic::Window, "the cover is not the window's icon: %s", error.what());
    }
}

// --- Input --------------------------------------------------------------------

void AlbumForm::MousePressed(MouseButton button, Point client, ShiftState shift, int64_t timeMs) {
    if (button == MouseButton::Middle) {
        middlePressed_ = true;
        middleAt_ = client;
        middleWindowAt_ = Point{Left, Top};
    }
    Dispatch([&] { router_.Press(button, client, shift, timeMs); });
}

void AlbumForm::MouseReleased(MouseButton button, Point client, ShiftState shift) {
    Dispatch([&] { router_.Release(button, client, shift); });
    if (button != MouseButton::Middle || !std::exchange(middlePressed_, false)) return;
    // A middle press and release at one place opens the picture there; a
    // middle drag moved the window and opens nothing.
    const int near = platform_.Desktop().DoubleClickDistance();
    const bool unmoved = Left == middleWindowAt_.X && Top == middleWindowAt_.Y &&
                         std::abs(client.X - middleAt_.X) <= near && std::abs(client.Y - middleAt_.Y) <= near;
    if (unmoved) Dispatch([&] { ViewPictureAt(middleAt_); });
}

void AlbumForm::MouseMoved(Point client, ShiftState shift) {
    Dispatch([&] { router_.Move(client, shift); });
}

void AlbumForm::CaptureLost() {
    Dispatch([&] { router_.CancelCapture(); });
}

void AlbumForm::KeyPressed(uint16_t key, ShiftState shift) {
    Dispatch([&] { router_.Key(key, shift); });
}

void AlbumForm::ContextMenuRequested() {
    Dispatch([&] { router_.ContextMenuKey(); });
}

void AlbumForm::CloseRequested() {
    Dispatch([&] { Close(); });
}

void AlbumForm::Moved(Point position) {
    Left = position.X;
    Top = position.Y;
}

void AlbumForm::UseScale(int scale) {
    scale_ = std::clamp(scale, 1, 3);
    frame_ = PixelSurface(ClientWidth * scale_, ClientHeight * scale_, Color);
    // The frame background at device pixels: painted at that size, above
    // scale 1; at scale 1 the picture built in.
    background.Picture.SetGraphic(std::make_unique<Bitmap>(
        scale_ == 1 ? LoadFrameBackground() : PaintFrameBackground(ClientWidth * scale_, ClientHeight * scale_)));
    compositor_ = Compositor();
    // Every page is the size of the upper right one: each picture keeps what
    // a page shows, in device pixels.
    ahead_.SetPageSize(Point{upperSheetA.PageSize.X * scale_, upperSheetA.PageSize.Y * scale_});
}

void AlbumForm::ScaleChanged(int scale) {
    if (std::clamp(scale, 1, 3) == scale_) return;
    Dispatch([this, scale] {
        UseScale(scale);
        // The pictures decoded ahead were for pages of the old size; those on
        // the pages now stay as they are until a turn loads others.
        ahead_.Clear();
        DecodeAhead();
        InvalidateArea(Rect{0, 0, ClientWidth, ClientHeight});
    });
}

int AlbumForm::RouterHostPart::DoubleClickTime() const { return Form.platform_.Desktop().DoubleClickTime(); }
int AlbumForm::RouterHostPart::DoubleClickDistance() const { return Form.platform_.Desktop().DoubleClickDistance(); }

void AlbumForm::KeyDown(uint16_t& key, ShiftState shift) {
    if (OnKeyDown) OnKeyDown(*this, key, shift);
}

void AlbumForm::ShowPopupMenu(Menu& menu, Point screen) {
    // The open menu takes the mouse.
    router_.CancelCapture();
    menuAt_ = screen;
    std::vector<MenuEntry> entries;
    for (const MenuItem* item : menu.Items) entries.push_back(MenuEntry{item->Caption, item->Checkable, item->Checked});
    const int chosen = platform_.Modal().PopupMenu(screen, entries);
    if (chosen < 0 || chosen >= static_cast<int>(menu.Items.size())) return;
    MenuItem& item = *menu.Items[static_cast<size_t>(chosen)];
    if (item.OnClick) item.OnClick(item);
}

}  // namespace pagefold
