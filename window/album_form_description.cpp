#include "window/album_form_description.h"

#include "pictures/jpeg_image.h"
#include "window/resources/builtin_pictures.h"

namespace pagefold {

const FormDescription kAlbumForm = {
    /*Left*/ 200, /*Top*/ 244,
    /*ClientWidth*/ 677, /*ClientHeight*/ 535,
    /*Visible*/ true,
};

// The tables below are laid out as tables; the formatter leaves them so.
// clang-format off

// The spine of the book is x = 337: right-hand pages run 337-656, left-hand
// pages (width -320) 17-336.
const PageViewDescription kPageViews[8] = {
    // view                 Left  Top  Width  Height  picture                     OnClick
    {&TAlbumForm::Image8,      0,   0,   677,    535,  BuiltinPicture::Background, &TAlbumForm::BitBtn1Click},
    {&TAlbumForm::Image1,    337,  23,   320,    240,  BuiltinPicture::None,       &TAlbumForm::BitBtn1Click},
    {&TAlbumForm::Image2,    337,  23,   320,    240,  BuiltinPicture::None,       &TAlbumForm::BitBtn1Click},
    {&TAlbumForm::Image3,    337,  23,   320,    240,  BuiltinPicture::None,       &TAlbumForm::BitBtn1Click},
    {&TAlbumForm::Image4,    337, 270,   320,    240,  BuiltinPicture::None,       &TAlbumForm::BitBtn1Click},
    {&TAlbumForm::Image5,    337, 270,   320,    240,  BuiltinPicture::None,       &TAlbumForm::BitBtn1Click},
    {&TAlbumForm::Image6,    337, 270,   320,    240,  BuiltinPicture::None,       nullptr},
    {&TAlbumForm::Image7,    337,  20,   321,    489,  BuiltinPicture::Cover,      &TAlbumForm::BitBtn1Click},
};

const TimerDescription kTimers[2] = {
    // timer                Enabled  Interval  OnTimer
    {&TAlbumForm::Timer1,   false,      10,    &TAlbumForm::Timer1Timer},
    {&TAlbumForm::Timer2,   false,    5000,    &TAlbumForm::BitBtn1Click},
};

const MenuItemDescription kMenuItems[5] = {
    // item                                  Caption                        Checkable  OnClick
    {&TAlbumForm::Close1,                    "&Exit",                       false,     &TAlbumForm::Close1Click},
    {&TAlbumForm::Restart1,                  "&Close",                      false,     &TAlbumForm::Restart1Click},
    {&TAlbumForm::Auto1,                     "&Auto",                       true,      &TAlbumForm::Auto1Click},
    {&TAlbumForm::saveall1,                  "&Save All As...",             false,     &TAlbumForm::saveall1Click},
    {&TAlbumForm::GetthisAlbumsMaketools1,   "Get this Album's Make Tool",  false,     &TAlbumForm::GetthisAlbumsMaketools1Click},
};

// clang-format on

const SaveDialogDescription kSavePictureDialog = {
    "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|Metafiles (*.wmf)|*.wmf",
    2,
};

namespace {

std::unique_ptr<TGraphic> MakeBuiltinPicture(BuiltinPicture picture) {
    switch (picture) {
        case BuiltinPicture::Background:
            return std::make_unique<TBitmap>(LoadFrameBackground());
        case BuiltinPicture::Cover: {
            auto cover = std::make_unique<TJPEGImage>();
            cover->LoadFromBytes(AlbumCoverJpeg());
            return cover;
        }
        case BuiltinPicture::None:
            break;
    }
    return nullptr;
}

}  // namespace

void TAlbumForm::ApplyDescription() {
    TAlbumForm& form = *this;
    form.SetLeft(kAlbumForm.Left);
    form.SetTop(kAlbumForm.Top);
    form.ClientWidth = kAlbumForm.ClientWidth;
    form.ClientHeight = kAlbumForm.ClientHeight;
    form.Color = form.platform_.Desktop().ButtonHighlightColour();

    auto bind = [&form](void (TAlbumForm::*handler)(TComponent&)) -> TNotifyEvent {
        if (!handler) return nullptr;
        return [&form, handler](TComponent& sender) { (form.*handler)(sender); };
    };
    const TMouseEvent mouseDown = [&form](TComponent& s, TMouseButton b, TShiftState sh, int x, int y) {
        form.FormMouseDown(s, b, sh, x, y);
    };
    const TMouseMoveEvent mouseMove = [&form](TComponent& s, TShiftState sh, int x, int y) {
        form.FormMouseMove(s, sh, x, y);
    };
    const TMouseEvent mouseUp = [&form](TComponent& s, TMouseButton b, TShiftState sh, int x, int y) {
        form.FormMouseUp(s, b, sh, x, y);
    };

    // The window's own events.
    form.OnClick = bind(&TAlbumForm::BitBtn1Click);
    form.OnCreate = bind(&TAlbumForm::FormCreate);
    form.OnDestroy = bind(&TAlbumForm::FormDestroy);
    form.OnKeyDown = [&form](TComponent& s, uint16_t& key, TShiftState sh) { form.FormKeyDown(s, key, sh); };
    form.OnMouseDown = mouseDown;
    form.OnMouseMove = mouseMove;
    form.OnMouseUp = mouseUp;

    for (const PageViewDescription& d : kPageViews) {
        TPageView& view = form.*d.View;
        view.SetBounds(d.Left, d.Top, d.Width, d.Height);
        view.PopupMenu = &form.PopupMenu1;
        view.OnClick = bind(d.OnClick);
        view.OnMouseDown = mouseDown;
        view.OnMouseMove = mouseMove;
        view.OnMouseUp = mouseUp;
        view.Picture.SetGraphic(MakeBuiltinPicture(d.Picture));
        form.stack_.Add(view);
    }
    for (const TimerDescription& d : kTimers) {
        TTimer& timer = form.*d.Timer;
        timer.Interval = d.Interval;
        timer.OnTimer = bind(d.OnTimer);
        timer.SetEnabled(d.Enabled);
    }
    form.SavePictureDialog1.Filter = kSavePictureDialog.Filter;
    form.SavePictureDialog1.SetFilterIndex(kSavePictureDialog.FilterIndex);
    for (const MenuItemDescription& d : kMenuItems) {
        TMenuItem& item = form.*d.Item;
        item.Caption = d.Caption;
        item.Checkable = d.Checkable;
        item.OnClick = bind(d.OnClick);
        form.PopupMenu1.Items.push_back(&item);
    }
}

}  // namespace pagefold
