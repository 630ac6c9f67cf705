// The window's commands: dragging it by any point, turning on any key, and
// the popup menu's items (Save All As asks the export service).
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "album/viewer_part.h"
#include "base/errors.h"
#include "export/save_all_as.h"
#include "window/album_form.h"
#include "window/album_form_description.h"

namespace pagefold {

void TAlbumForm::FormCreate(TComponent& /*Sender*/) {
    ResetAlbum();
    OpenAlbum();
    // The first spread decodes while the cover is shown, from the first
    // frame on: nothing competes with the window's start.
    decodeAheadAfterFirstFrame_ = true;
}

void TAlbumForm::FormDestroy(TComponent& /*Sender*/) {
    ahead_.Clear();
    decoder_.Stop();
    Album.CloseAlbum();
    DeleteTemporaryCopy();
}

void TAlbumForm::FormMouseDown(TComponent& /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
    DragOrigin = TPoint{X, Y};
    Dragging = true;
}

void TAlbumForm::FormMouseMove(TComponent& /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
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

void TAlbumForm::Restart1Click(TComponent& /*Sender*/) {
    ResetAlbum();
    DecodeAhead();
}

void TAlbumForm::saveall1Click(TComponent& /*Sender*/) {
    if (Album.ImageCount == 0) return;
    if (!SavePictureDialog1.Execute()) return;
    // The dialog keeps the name of each file as it is written.
    SaveAllPictures(Album, decoder_, SavePictureDialog1.FileName(), SavePictureDialog1.FilterIndex(),
                    platform_.Desktop().ReferenceScreen(),
                    [this](const std::string& output) { SavePictureDialog1.SetFileName(output); });
}

void TAlbumForm::Auto1Click(TComponent& /*Sender*/) {
    const bool automatic = !Auto1.Checked;
    Timer2.SetEnabled(automatic);
    Auto1.Checked = automatic;
}

std::string MakeToolProposedPath() {
    const char* home = std::getenv("HOME");
    std::string folder = home && *home ? home : "";
    if (folder.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) folder = user->pw_dir;
    if (folder.empty()) return kMakeToolName;
    if (folder.back() != '/') folder += '/';
    return folder + kMakeToolName;
}

std::string MakeToolSavedText(const std::string& path) {
    return "The album's make tool is saved as\n" + path +
           "\n\nMake an album of your own pictures with it:\n" + path +
           " -o NAME PICTURES...\n\nEvery album made with it carries the tool too.";
}

void TAlbumForm::GetthisAlbumsMaketools1Click(TComponent& /*Sender*/) {
    const std::optional<std::string> target = platform_.Modal().AskSavePath(kMakeToolDialogTitle, MakeToolProposedPath());
    if (!target) return;
    // The tool is this album's viewer part: read from the open copy, or from
    // the program's file when the album could not be opened.
    if (Album.AlbumStream) {
        SaveViewerPart(*Album.AlbumStream, *target);
    } else {
        const int fd = ::open(ExecutablePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw EFOpenError(ExecutablePath);
        ReadOnlyFile self(fd);
        SaveViewerPart(self, *target);
    }
    platform_.Modal().InformationMessage(MakeToolSavedText(*target));
}

}  // namespace pagefold
