#include "window/album_form.h"

#include <new>

#include "base/errors.h"
#include "window/album_form_description.h"
#include "window/compositor.h"
#include "window/error_report.h"

namespace pagefold {

TAlbumForm::TAlbumForm(Platform& platform, PictureDecoding decoding)
    : TControl("AlbumForm"),
      Timer1("Timer1", platform.Timers()),
      Timer2("Timer2", platform.Timers()),
      SavePictureDialog1("SavePictureDialog1", platform),
      platform_(platform),
      decoder_(decoding.Memory, decoding.Workers) {
    // A picture needed now, with the budget full, first lets the pictures
    // decoded ahead go.
    decoder_.Memory()->SetReleaser([this] { ahead_.Clear(); });
    SavePictureDialog1.Column().DecodeWith(
        &decoder_, [&platform](std::function<void()> task) { platform.PostToMainThread(std::move(task)); });
    ApplyDescription();
    frame_ = PixelSurface(ClientWidth, ClientHeight, Color);
    surface_ = platform_.CreateWindowSurface(*this, ClientWidth, ClientHeight);
    for (TTimer* timer : {&Timer1, &Timer2}) {
        timer->BeforeTick = [this] { surface_->PaintNow(); };
        timer->Deliver = [this](TTimer& t) {
            Dispatch([&t] {
                if (t.OnTimer) t.OnTimer(t);
            });
        };
    }
}

TAlbumForm::~TAlbumForm() {
    // Timers stop before the views and the album they act on go away.
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);
    ahead_.Clear();
    SavePictureDialog1.Column().Reset();
    SavePictureDialog1.Column().DecodeWith(nullptr, nullptr);
    decoder_.Stop();
    decoder_.Memory()->SetReleaser(nullptr);
}

void TAlbumForm::Dispatch(const std::function<void()>& handler) {
    std::string text;
    try {
        handler();
        return;
    } catch (const EDecodeStopped&) {
        return;  // the window is closing: nothing to report
    } catch (...) {
        text = CurrentErrorReportText();
    }
    router_.CancelCapture();
    platform_.Modal().ErrorReport(text);
}

void TAlbumForm::Create() {
    Dispatch([this] {
        if (OnCreate) OnCreate(*this);
    });
}

void TAlbumForm::Destroy() {
    surface_->Hide();
    Dispatch([this] {
        if (OnDestroy) OnDestroy(*this);
    });
}

void TAlbumForm::Show() {
    shown_ = true;
    surface_->Show(TPoint{Left, Top});
}

void TAlbumForm::SetLeft(int value) {
    if (value == Left) return;
    Left = value;
    if (shown_) surface_->MoveTo(TPoint{Left, Top});
}

void TAlbumForm::SetTop(int value) {
    if (value == Top) return;
    Top = value;
    if (shown_) surface_->MoveTo(TPoint{Left, Top});
}

void TAlbumForm::Close() { surface_->Close(); }

void TAlbumForm::OpenAlbum() { Album.OpenAlbum(ExecutablePath); }

void TAlbumForm::LoadPicture(int32_t index, TPageView& view) {
    const TJPEGImage picture = ahead_.Picture(index);
    view.Picture.Assign(&picture);
    prepareAfterFrame_ = true;
}

void TAlbumForm::DecodeAhead() { ahead_.Plan(PicturesToDecodeAhead(TurnCount, Album.ImageCount)); }

// --- Painting ---------------------------------------------------------------

void TAlbumForm::InvalidateArea(const TRect& area) {
    const TRect clipped = Intersection(area, TRect{0, 0, ClientWidth, ClientHeight});
    if (clipped.IsEmpty() || !surface_) return;
    surface_->Invalidate(clipped);
}

const PixelSurface* TAlbumForm::PaintFrame(const TRect& area) {
    bool composed = false;
    Dispatch([this, &composed, &area] {
        // The image outside the area is still what the screen shows there.
        compositor_.Compose(frame_, Color, stack_.BottomToTop(), area);
        composed = true;
    });
    // After the first frame that shows pages just loaded (still hidden under
    // the turning ones), before the next tick: their renditions, so the tick
    // that shows them has less to do.
    if (composed && prepareAfterFrame_) {
        prepareAfterFrame_ = false;
        platform_.PostToMainThread([window = std::weak_ptr<TAlbumForm*>(self_)] {
            if (const auto form = window.lock()) {
                try {
                    (*form)->compositor_.Prepare((*form)->stack_.BottomToTop());
                } catch (const std::exception&) {
                    // Memory short: the frame that needs a rendition makes it.
                }
            }
        });
    }
    if (composed && decodeAheadAfterFirstFrame_) {
        decodeAheadAfterFirstFrame_ = false;
        platform_.PostToMainThread([window = std::weak_ptr<TAlbumForm*>(self_)] {
            if (const auto form = window.lock()) {
                (*form)->Dispatch([form] { (*form)->DecodeAhead(); });
                (*form)->ShowCoverAsIcon();
            }
        });
    }
    return composed ? &frame_ : nullptr;
}

void TAlbumForm::ShowCoverAsIcon() {
    // The cover as the first frame showed it: decoded already, nothing more
    // to read. Without one, the desktop's own icon stays.
    try {
        if (TGraphic* cover = Image7.Picture.Graphic())
            if (const TBitmap* bitmap = cover->DrawingBitmap(); bitmap && !bitmap->Empty()) surface_->SetIcon(*bitmap);
    } catch (const std::exception&) {
    }
}

// --- Input --------------------------------------------------------------------

void TAlbumForm::MousePressed(TMouseButton button, TPoint client, TShiftState shift, int64_t timeMs) {
    Dispatch([&] { router_.Press(button, client, shift, timeMs); });
}

void TAlbumForm::MouseReleased(TMouseButton button, TPoint client, TShiftState shift) {
    Dispatch([&] { router_.Release(button, client, shift); });
}

void TAlbumForm::MouseMoved(TPoint client, TShiftState shift) {
    Dispatch([&] { router_.Move(client, shift); });
}

void TAlbumForm::CaptureLost() {
    Dispatch([&] { router_.CancelCapture(); });
}

void TAlbumForm::KeyPressed(uint16_t key, TShiftState shift) {
    Dispatch([&] { router_.Key(key, shift); });
}

void TAlbumForm::ContextMenuRequested() {
    Dispatch([&] { router_.ContextMenuKey(); });
}

void TAlbumForm::CloseRequested() {
    Dispatch([&] { Close(); });
}

void TAlbumForm::Moved(TPoint position) {
    Left = position.X;
    Top = position.Y;
}

int TAlbumForm::RouterHostPart::DoubleClickTime() const { return Form.platform_.Desktop().DoubleClickTime(); }
int TAlbumForm::RouterHostPart::DoubleClickDistance() const { return Form.platform_.Desktop().DoubleClickDistance(); }

void TAlbumForm::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(*this, key, shift);
}

void TAlbumForm::ShowPopupMenu(TPopupMenu& menu, TPoint screen) {
    // The open menu takes the mouse.
    router_.CancelCapture();
    std::vector<MenuEntry> entries;
    for (const TMenuItem* item : menu.Items) entries.push_back(MenuEntry{item->Caption, item->Checkable, item->Checked});
    const int chosen = platform_.Modal().PopupMenu(screen, entries);
    if (chosen < 0 || chosen >= static_cast<int>(menu.Items.size())) return;
    TMenuItem& item = *menu.Items[static_cast<size_t>(chosen)];
    if (item.OnClick) item.OnClick(item);
}

}  // namespace pagefold
