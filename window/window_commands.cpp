// The window's commands: dragging it by any point, turning on any key, and
// the popup menu's items (Save All As asks the export service).
#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "export/save_all_as.h"
#include "window/album_form.h"
#include "window/album_form_description.h"

namespace pagefold {

void AlbumForm::StartAlbum() {
    CloseBook();
    // The album opens once the first frame is on screen: nothing of it is
    // in that frame, and its copy would only compete with the start.
    if (frameComposed_)
        OpenAlbumBehind();
    else
        openingPending_ = true;
    // The first spread decodes while the cover is shown, from the first
    // frame on: nothing competes with the window's start.
    decodeAheadAfterFirstFrame_ = true;
}

void AlbumForm::EndAlbum() {
    // An opening under way stops between pieces of its copy, and what it
    // opened goes with it.
    openingPending_ = false;
    cancelOpening_ = true;
    if (opening_.valid()) {
        // A copy made but never taken goes too.
        try {
            AlbumReader::Opened opened = opening_.get();
            opened.Stream.reset();
            if (opened.CopyName != Album.CopyName) DeleteTemporaryCopy(opened.CopyName);
        } catch (...) {
            // An opening that failed left no copy.
        }
        opening_ = {};
    }
    ahead_.Clear();
    decoder_.Stop();
    Album.CloseAlbum();
    DeleteTemporaryCopy(Album.CopyName);
}

void AlbumForm::StartDrag(int X, int Y) {
    DragOrigin = Point{X, Y};
    Dragging = true;
}

void AlbumForm::FollowDrag(int X, int Y) {
    if (Dragging) {
        // Two separate moves, horizontal first.
        SetLeft(Left + X - DragOrigin.X);
        SetTop(Top + Y - DragOrigin.Y);
    }
}

void AlbumForm::EndDrag() { Dragging = false; }

void AlbumForm::Exit() { Close(); }

void AlbumForm::CloseBookFromMenu() {
    TakeOpenedAlbum();
    CloseBook();
    DecodeAhead();
}

void AlbumForm::SaveAllAs() {
    TakeOpenedAlbum();
    if (Album.ImageCount == 0) return;
    if (!savePictureDialog.Execute()) return;
    // The dialog keeps the name of each file as it is written.
    SaveAllPictures(Album, decoder_, savePictureDialog.FileName(), savePictureDialog.FilterIndex(),
                    platform_.Desktop().ReferenceScreen(),
                    [this](const std::string& output) { savePictureDialog.SetFileName(output); });
}

void AlbumForm::ToggleAutoTurn() {
    const bool automatic = !autoItem.Checked;
    autoTurnTimer.SetEnabled(automatic);
    autoItem.Checked = automatic;
}

void AlbumForm::ViewPicturesFromMenu() { ViewPictureAt(Point{menuAt_.X - Left, menuAt_.Y - Top}); }

void AlbumForm::ViewPictureAt(Point client) {
    TakeOpenedAlbum();
    const int32_t index = PictureAt(client);
    if (index < 0) return;
    // The book stays as it is behind the view: no turn of its own meanwhile.
    autoTurnTimer.SetEnabled(false);
    const MonitorArea monitor = platform_.Desktop().MonitorAt(Point{Left + ClientWidth / 2, Top + ClientHeight / 2});
    fullScreen_.Open(index, monitor, [this] { autoTurnTimer.SetEnabled(autoItem.Checked); });
}

int32_t AlbumForm::PictureAt(Point client) const {
    if (Album.ImageCount <= 0) return -1;
    const std::vector<PageView*>& views = stack_.BottomToTop();
    for (size_t i = views.size(); i-- > 0;) {
        const PageView& view = *views[i];
        // Left-hand pages lie at negative widths: their covered area counts.
        if (!view.Visible() || !view.CoveredArea().Contains(client)) continue;
        if (view.AlbumPicture >= 0 && view.AlbumPicture < Album.ImageCount) return view.AlbumPicture;
        break;  // the cover, or the frame: no picture of the album here
    }
    return FirstPictureShown();
}

int32_t AlbumForm::FirstPictureShown() const {
    if (Album.ImageCount <= 0) return -1;
    if (cover.Visible() || Book.TurnCount == 0) return 0;
    int32_t first = -1;
    for (const PageView* view :
         {&upperSheetA, &upperSheetB, &upperLeftPage, &lowerSheetA, &lowerSheetB, &lowerLeftPage}) {
        if (!view->Visible() || view->Width() == 0 || view->AlbumPicture < 0) continue;
        if (first < 0 || view->AlbumPicture < first) first = view->AlbumPicture;
    }
    return first < 0 ? 0 : first;
}

std::string MakeToolProposedPath(const std::string& folder) { return PathIn(folder, kMakeToolName); }

std::string MakeToolSavedText(const std::string& path) {
    return "The album's make tool is saved as\n" + path + "\n\nMake an album of your own pictures with it:\n" + path +
           " -o NAME PICTURES...\n\nEvery album made with it carries the tool too.";
}

void AlbumForm::SaveMakeTool() {
    const std::optional<std::string> target =
        platform_.Modal().AskSavePath(kMakeToolDialogTitle, MakeToolProposedPath(platform_.Desktop().HomeFolder()));
    if (!target) return;
    TakeOpenedAlbum();
    // The tool is this album's viewer part: read from the open copy, or from
    // the program's file when the album could not be opened.
    if (Album.AlbumStream) {
        SaveViewerPart(*Album.AlbumStream, *target);
    } else {
        std::string problem;
        const int fd = OpenRegularFile(ExecutablePath, problem);
        if (fd < 0) throw OpenError(ExecutablePath, problem);
        ReadOnlyFile self(fd);
        SaveViewerPart(self, *target);
    }
    platform_.Modal().InformationMessage(MakeToolSavedText(*target));
}

}  // namespace pagefold
