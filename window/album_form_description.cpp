/*
 * Builds the album window from fixed tables: its position and size, eight page views, two timers
 * and six popup menu items, where each row names an AlbumForm member by pointer-to-member along
 * with the handler to bind to it. ApplyDescription walks each table in order. It sets bounds,
 * pictures, intervals and captions, and wraps every handler in a lambda that calls it on this
 * window. Views go onto the stack in table order, so the table's order is their stacking order.
 * The cover is made from built-in JPEG bytes, reusing an already decoded bitmap when one is
 * available.
 */
#include "window/album_form_description.h"

#include "pictures/jpeg_image.h"
#include "window/resources/builtin_pictures.h"

namespace pagefold {

const FormDescription kAlbumForm = {
    /*Left*/ 200,        /*Top*/ 244,
    /*ClientWidth*/ 677, /*ClientHeight*/ 535,
    /*Visible*/ true,
};

// The tables are aligned in columns by hand; clang-format is told to leave
// them as they are.
// clang-format off

// The spine of the book is x = 337: right-hand pages run 337-656, left-hand
// pages (width -320) 17-336.
const PageViewDescription kPageViews[8] = {
    // view                       Left  Top  Width  Height  picture                     laid             OnClick
    {&AlbumForm::background,        0,    0,   677,    535,  BuiltinPicture::Background, Laid::Stretched, &AlbumForm::TurnPage},
    {&AlbumForm::upperSheetA,     337,   23,   320,    240,  BuiltinPicture::None,       Laid::OnPage,    &AlbumForm::TurnPage},
    {&AlbumForm::upperSheetB,     337,   23,   320,    240,  BuiltinPicture::None,       Laid::OnPage,    &AlbumForm::TurnPage},
    {&AlbumForm::upperLeftPage,   337,   23,   320,    240,  BuiltinPicture::None,       Laid::OnPage,    &AlbumForm::TurnPage},
    {&AlbumForm::lowerSheetA,     337,  270,   320,    240,  BuiltinPicture::None,       Laid::OnPage,    &AlbumForm::TurnPage},
    {&AlbumForm::lowerSheetB,     337,  270,   320,    240,  BuiltinPicture::None,       Laid::OnPage,    &AlbumForm::TurnPage},
    {&AlbumForm::lowerLeftPage,   337,  270,   320,    240,  BuiltinPicture::None,       Laid::OnPage,    nullptr},
    {&AlbumForm::cover,           337,   20,   321,    489,  BuiltinPicture::Cover,      Laid::Stretched, &AlbumForm::TurnPage},
};

// Both timers start disabled: turnTimer is the 10 ms turn step and autoTurnTimer the 5000 ms
// automatic turn.
const TimerDescription kTimers[2] = {
    // timer                      Enabled  Interval  OnTimer
    {&AlbumForm::turnTimer,       false,       10,  &AlbumForm::AnimateTurn},
    {&AlbumForm::autoTurnTimer,   false,     5000,  &AlbumForm::TurnPage},
};

// Items are added to popupMenu in this order, so the table's order is the menu's order; only
// "&Auto" is checkable.
const MenuItemDescription kMenuItems[6] = {
    // item                       Caption                       Checkable  OnClick
    {&AlbumForm::exitItem,        "&Exit",                      false,     &AlbumForm::Exit},
    {&AlbumForm::closeBookItem,   "&Close",                     false,     &AlbumForm::CloseBookFromMenu},
    {&AlbumForm::autoItem,        "&Auto",                      true,      &AlbumForm::ToggleAutoTurn},
    {&AlbumForm::viewItem,        "&View Pictures",             false,     &AlbumForm::ViewPicturesFromMenu},
    {&AlbumForm::saveAllItem,     "&Save All As...",            false,     &AlbumForm::SaveAllAs},
    {&AlbumForm::makeToolItem,    "Get this Album's Make Tool", false,     &AlbumForm::SaveMakeTool},
};

// clang-format on

const SaveDialogDescription kSavePictureDialog = {
    "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|Metafiles (*.wmf)|*.wmf",
    2,
};

namespace {

// Gives the graphic a view starts with: a JPEG for Cover, and nullptr for both Background and
// None.
std::unique_ptr<Graphic> MakeBuiltinPicture(BuiltinPicture picture) {
    switch (picture) {
        // Painted at the window's scale when the scale is set (UseScale).
        case BuiltinPicture::Background: return nullptr;
        case BuiltinPicture::Cover: {
            auto cover = std::make_unique<JpegImage>();
            // If PreparedCover yields a bitmap in this image's pixel format, that bitmap is handed
            // over as the decoded image, so the cover need not be decoded again.
            cover->LoadFromBytes(AlbumCoverJpeg());
            // Decoded while the program started, where it was.
            if (std::optional<Bitmap> decoded = PreparedCover(cover->PixelFormat))
                cover->SetDecoded(std::move(*decoded));
            return cover;
        }
        case BuiltinPicture::None: break;
    }
    return nullptr;
}

}  // namespace

void AlbumForm::ApplyDescription() {
    AlbumForm& form = *this;
    form.SetLeft(kAlbumForm.Left);
    form.SetTop(kAlbumForm.Top);
    form.ClientWidth = kAlbumForm.ClientWidth;
    form.ClientHeight = kAlbumForm.ClientHeight;
    // The window's colour is read from the platform desktop's button-highlight colour, not from
    // the table.
    form.Color = form.platform_.Desktop().ButtonHighlightColour();

    // Every handler acts on the window alone: the sender, the button and
    // the key an event carries play no part in it.
    auto bind = [&form](void (AlbumForm::*handler)()) -> NotifyEvent {
        // A null table handler gives an empty NotifyEvent; this is how lowerLeftPage's OnClick
        // stays unset.
        if (!handler) return nullptr;
        return [&form, handler](Component&) { (form.*handler)(); };
    };
    // The window and every view share these three drag handlers; each receives x and y as that
    // control reports them.
    const MouseEvent mouseDown = [&form](Component&, MouseButton, ShiftState, int x, int y) { form.StartDrag(x, y); };
    const MouseMoveEvent mouseMove = [&form](Component&, ShiftState, int x, int y) { form.FollowDrag(x, y); };
    const MouseEvent mouseUp = [&form](Component&, MouseButton, ShiftState, int, int) { form.EndDrag(); };

    // The window's own events.
    form.OnClick = bind(&AlbumForm::TurnPage);
    form.OnCreate = bind(&AlbumForm::StartAlbum);
    form.OnDestroy = bind(&AlbumForm::EndAlbum);
    // Any key turns the page, whatever the key code or shift state.
    form.OnKeyDown = [&form](Component&, uint16_t&, ShiftState) { form.TurnPage(); };
    form.OnMouseDown = mouseDown;
    form.OnMouseMove = mouseMove;
    form.OnMouseUp = mouseUp;

    for (const PageViewDescription& d : kPageViews) {
        PageView& view = form.*d.View;
        view.SetBounds(d.Left, d.Top, d.Width, d.Height);
        view.PopupMenu = &form.popupMenu;
        view.OnClick = bind(d.OnClick);
        view.OnMouseDown = mouseDown;
        view.OnMouseMove = mouseMove;
        view.OnMouseUp = mouseUp;
        view.Picture.SetGraphic(MakeBuiltinPicture(d.Picture));
        // Only OnPage views get a PageSize equal to their bounds, e.g. 320 by 240 for each sheet;
        // stretched views keep whatever PageSize they had.
        if (d.Layout == Laid::OnPage) view.PageSize = Point{d.Width, d.Height};
        form.stack_.Add(view);
    }
    for (const TimerDescription& d : kTimers) {
        Timer& timer = form.*d.Member;
        timer.Interval = d.Interval;
        timer.OnTimer = bind(d.OnTimer);
        // Enabling comes after the interval and handler are set, so a timer enabled by its table
        // row never ticks unbound.
        timer.SetEnabled(d.Enabled);
    }
    form.savePictureDialog.Filter = kSavePictureDialog.Filter;
    form.savePictureDialog.SetFilterIndex(kSavePictureDialog.FilterIndex);
    for (const MenuItemDescription& d : kMenuItems) {
        MenuItem& item = form.*d.Item;
        item.Caption = d.Caption;
        item.Checkable = d.Checkable;
        item.OnClick = bind(d.OnClick);
        // Items are appended without clearing Items first.
        form.popupMenu.Items.push_back(&item);
    }
}

}  // namespace pagefold
