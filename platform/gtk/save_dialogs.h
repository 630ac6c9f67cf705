// The save dialogs on GTK: GTK's own file chooser (not the desktop portal's,
// which takes no widget of ours) in save mode. The save-picture dialog has
// the picture column on its right and opens the preview window; the plain
// one asks where a file goes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/picture_column_widget.h"
#include "platform/save_dialog.h"

namespace pagefold {

// The save-picture dialog for `request` with its column (shown by
// RunSavePictureDialog; built alone for the tests).
struct GtkSavePictureDialog {
    GtkWidget* Dialog = nullptr;
    std::unique_ptr<PictureColumnWidget> Column;
    std::vector<GtkFileFilter*> Filters;
    int FilterIndex() const;  // 1-based, as the dialog shows it now
    ~GtkSavePictureDialog();
};
std::unique_ptr<GtkSavePictureDialog> BuildGtkSavePictureDialog(const SaveDialogRequest& request,
                                                                PictureColumnModel& column);

std::optional<SaveDialogResult> RunSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session);

// Asks where to save a file, proposing `proposedPath`; asks before replacing
// a file. The confirmed path, or nothing for a cancel.
GtkWidget* BuildSaveLocationDialog(const std::string& title, const std::string& proposedPath);
std::optional<std::string> RunSaveLocationDialog(const std::string& title, const std::string& proposedPath);

}  // namespace pagefold
