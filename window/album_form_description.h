// The album window's fixed description: the window's own properties, its
// eight page views, two timers and popup menu, with every value and every
// event binding, as data. AlbumForm::ApplyDescription builds the window from
// it before StartAlbum runs.
//
// The window was first described as a form whose components were named by
// kind and number. Those names stay as the components' names (the strings
// each is made with, and the data in the tables below); in the code each
// goes by what it does:
//
//   original name                  in the code                    what it is, what it does
//   TAlbumForm                     AlbumForm                      the album window
//   Image1, Image2                 upperSheetA, upperSheetB       the upper right-hand pages; they take turns to fold over
//   Image3                         upperLeftPage                  the upper left-hand page, where a turned page comes to lie
//   Image4, Image5                 lowerSheetA, lowerSheetB       the lower right-hand pages
//   Image6                         lowerLeftPage                  the lower left-hand page
//   Image7                         cover                          the cover
//   Image8                         background                     the frame behind everything
//   Timer1, Timer1Timer            turnTimer, AnimateTurn         10 ms: one step of the turn in progress
//   Timer2                         autoTurnTimer                  5000 ms: a turn of its own ("&Auto")
//   PopupMenu1                     popupMenu                      the popup menu
//   Close1, Close1Click            exitItem, Exit                 "&Exit"
//   Restart1, Restart1Click        closeBookItem, CloseBookFromMenu  "&Close": back to the cover
//   Auto1, Auto1Click              autoItem, ToggleAutoTurn       "&Auto"
//   (none: added since)            viewItem, ViewPicturesFromMenu "&View Pictures": the full-screen view
//   saveall1, saveall1Click        saveAllItem, SaveAllAs         "&Save All As..."
//   GetthisAlbumsMaketools1, ...Click  makeToolItem, SaveMakeTool "Get this Album's Make Tool"
//   SavePictureDialog1             savePictureDialog              the save-picture dialog
//   BitBtn1Click                   TurnPage                       one turn (clicks, keys, Timer2)
//   ResetAlbum                     CloseBook                      the closed book, cover on top
//   FormCreate, FormDestroy        StartAlbum, EndAlbum           open the album; close it and delete its copy
//   FormMouseDown/Move/Up          StartDrag, FollowDrag, EndDrag moving the window by any point
//   FormKeyDown                    TurnPage                       every key turns (the key is not read)
//   TurnCount, FlipTop, FlipBottom Book.TurnCount, Book.UpperTurning, Book.LowerTurning
//   TJPEGImage, TJPEGData, TBitmap, TPicture, TGraphic, TMetafile
//                                  JpegImage, JpegData, Bitmap, PictureHolder, Graphic, Metafile
//   EJPEG, EReadError, EWriteError, EFOpenError, EFCreateError, EOutOfResources
//                                  JpegError, ReadError, WriteError, OpenError, CreateError, OutOfResources
//   mbLeft, ssShift, ...           MouseButton::Left, kShiftKey, ...
//   VK_TAB, VK_SPACE, ...          key::Tab, key::Space, ... (the keys the album tells apart)
#pragma once

#include <cstdint>

#include "window/album_form.h"

namespace pagefold {

enum class BuiltinPicture { None, Background, Cover };

struct FormDescription {
    int Left, Top;  // design-time position, replaced by centring on the desktop
    int ClientWidth, ClientHeight;
    bool Visible;
};

// How a view shows its picture: stretched over the whole view (the built-in
// pictures), or laid on a page of the view's size at the picture's own
// proportions (the album's photographs).
enum class Laid { Stretched, OnPage };

struct PageViewDescription {
    PageView AlbumForm::*View;
    int Left, Top, Width, Height;
    BuiltinPicture Picture;
    Laid Layout;
    void (AlbumForm::*OnClick)();  // nullptr: the view does not click
};

struct TimerDescription {
    Timer AlbumForm::*Member;
    bool Enabled;
    int Interval;
    void (AlbumForm::*OnTimer)();
};

struct MenuItemDescription {
    MenuItem AlbumForm::*Item;
    const char* Caption;  // "&" marks the access key
    bool Checkable;
    void (AlbumForm::*OnClick)();  // nullptr: bound elsewhere
};

struct SaveDialogDescription {
    const char* Filter;
    int FilterIndex;
};

// The last menu item hands out the album's make tool: it asks where with a
// dialog of this title, proposing this name in the home folder.
inline constexpr const char* kMakeToolDialogTitle = "Save the Album's Make Tool";
// A program on Windows is known by its name's ending.
#ifdef _WIN32
inline constexpr const char* kMakeToolName = "pagefold-make.exe";
#else
inline constexpr const char* kMakeToolName = "pagefold-make";
#endif

extern const FormDescription kAlbumForm;
// In creation order, which is also the first stacking order, bottom to top.
extern const PageViewDescription kPageViews[8];
extern const TimerDescription kTimers[2];
extern const MenuItemDescription kMenuItems[6];
// Options: the overwrite question on, the read-only box hidden, sizing on.
extern const SaveDialogDescription kSavePictureDialog;

}  // namespace pagefold
