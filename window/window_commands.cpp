// The window's commands: dragging it by any point, turning on any key, and
// the popup menu's items (Save All As lives with the export).
#include "window/album_form.h"
#include "window/album_form_description.h"

namespace pagefold {

void TAlbumForm::FormCreate(TComponent& /*Sender*/) {
    DoubleBuffered = true;
    ResetAlbum();
    OpenAlbum();
}

void TAlbumForm::FormDestroy(TComponent& /*Sender*/) {
    Album.CloseAlbum();
    DeleteTemporaryCopy();
}

void TAlbumForm::FormMouseDown(TComponent& /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
    DragOrigin = TPoint{X, Y};
    Dragging = true;
}

void TAlbumForm::FormMouseMove(TComponent& /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
    DoubleBuffered = true;
    if (Dragging) {
        // Two separate moves, horizontal first.
        SetLeft(Left + X - DragOrigin.X);
        SetTop(Top + Y - DragOrigin.Y);
    }
}

void TAlbumForm::FormMouseUp(TComponent& /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/,
                             int /*Y*/) {
    Dragging = false;
}

void TAlbumForm::FormKeyDown(TComponent& /*Sender*/, uint16_t& /*Key*/, TShiftState /*Shift*/) { BitBtn1Click(*this); }

void TAlbumForm::Close1Click(TComponent& /*Sender*/) { Close(); }

void TAlbumForm::Restart1Click(TComponent& /*Sender*/) { ResetAlbum(); }

void TAlbumForm::Auto1Click(TComponent& /*Sender*/) {
    const bool automatic = !Auto1.Checked;
    Timer2.SetEnabled(automatic);
    Auto1.Checked = automatic;
}

void TAlbumForm::GetthisAlbumsMaketools1Click(TComponent& /*Sender*/) { platform_.DesktopShell().Open(kMakeToolPage); }

}  // namespace pagefold
