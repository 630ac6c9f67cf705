// The save dialogs on GTK: GTK's own file chooser (not the desktop portal's,
// which takes no widget of ours) in save mode. The save-picture dialog has
// the picture column on its right and opens the preview window; the plain
// one asks where a file goes.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/save_dialog.h"

namespace pagefold {

class Graphic;

// The picture column: the label, the preview button, and the picture drawn by
// the scaled fit in its sunken panel, with the panel's caption behind it.
class PictureColumnWidget {
public:
    explicit PictureColumnWidget(PictureColumnModel& model);
    ~PictureColumnWidget();
    PictureColumnWidget(const PictureColumnWidget&) = delete;
    PictureColumnWidget& operator=(const PictureColumnWidget&) = delete;

    // Shows what the model says now.
    void Refresh();
    void OpenPreview();

    GtkWidget* Root;  // PicturePanel
    GtkWidget* PictureLabel;
    GtkWidget* PreviewButton;
    GtkWidget* PaintPanel;
    GtkWidget* PaintPanelCaption;
    GtkWidget* PaintBox;

private:
    static gboolean OnDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer self);
    // The widgets the column touches after it is built, each held by a
    // reference of its own.
    std::array<GtkWidget*, 4> Held() const;
    PictureColumnModel& model_;
    guint failureIdle_ = 0;
};

// Draws `graphic` in `widget`'s area by the scaled fit; false when drawing
// the picture failed.
bool DrawFitted(Graphic* graphic, GtkWidget* widget, cairo_t* cr);

// PreviewForm: the picture alone in a resizable window, sized to show it at
// its own size where three quarters of the monitor allow, centred.
GtkWidget* BuildPreviewForm(Graphic* picture, GtkWindow* owner);

// The 16 x 16 glyph of the preview button: a page with a folded corner and a
// magnifying glass over it.
GdkPixbuf* PreviewGlyph();

// The save-picture dialog for `request` with its column (shown by
// RunSavePictureDialog; built alone for the tests).
struct GtkSavePictureDialog {
    GtkWidget* Dialog = nullptr;
    std::unique_ptr<PictureColumnWidget> Column;
    std::vector<GtkFileFilter*> Filters;
    int FilterIndex() const;  // 1-based, as the dialog shows it now
    ~GtkSavePictureDialog();
};
std::unique_ptr<GtkSavePictureDialog> BuildGtkSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column);

std::optional<SaveDialogResult> RunSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session);

// GTK sizes its file chooser from the font alone, which can make it larger
// than a small screen, and window managers then maximise it: before it is
// shown, fits the dialog within the work area of the album's monitor (with
// a margin), centred, a third of the free height above it.
void FitOnMonitor(GtkWidget* dialog);

// Asks where to save a file, proposing `proposedPath`; asks before replacing
// a file. The confirmed path, or nothing for a cancel.
GtkWidget* BuildSaveLocationDialog(const std::string& title, const std::string& proposedPath);
std::optional<std::string> RunSaveLocationDialog(const std::string& title, const std::string& proposedPath);

}  // namespace pagefold
