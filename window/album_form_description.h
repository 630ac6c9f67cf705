// The album window's fixed description: the window's own properties, its
// eight page views, two timers and popup menu, with every value and every
// event binding, as data. TAlbumForm::ApplyDescription builds the
// window from it before FormCreate runs.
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

struct PageViewDescription {
    TPageView TAlbumForm::*View;
    int Left, Top, Width, Height;
    BuiltinPicture Picture;
    void (TAlbumForm::*OnClick)(TComponent&);  // nullptr: the view does not click
};

struct TimerDescription {
    TTimer TAlbumForm::*Timer;
    bool Enabled;
    int Interval;
    void (TAlbumForm::*OnTimer)(TComponent&);
};

struct MenuItemDescription {
    TMenuItem TAlbumForm::*Item;
    const char* Caption;  // "&" marks the access key
    bool Checkable;
    void (TAlbumForm::*OnClick)(TComponent&);  // nullptr: bound elsewhere
};

struct SaveDialogDescription {
    const char* Filter;
    int FilterIndex;
};

// The last menu item hands out the album's make tool: it asks where with a
// dialog of this title, proposing this name in the home folder.
inline constexpr const char* kMakeToolDialogTitle = "Save the Album's Make Tool";
inline constexpr const char* kMakeToolName = "pagefold-make";

extern const FormDescription kAlbumForm;
// In creation order, which is also the first stacking order, bottom to top.
extern const PageViewDescription kPageViews[8];
extern const TimerDescription kTimers[2];
extern const MenuItemDescription kMenuItems[5];
// Options: the overwrite question on, the read-only box hidden, sizing on.
extern const SaveDialogDescription kSavePictureDialog;

}  // namespace pagefold
