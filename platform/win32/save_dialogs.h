// The save dialogs on Windows: the system's own (GetSaveFileNameW) in the
// explorer style. The save-picture dialog carries the picture column to the
// right of the system's controls (a dialog template of ours and a hook):
// the label, a preview button and the selected picture drawn by the scaled
// fit in a sunken panel, with the panel's caption when there is none.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/save_dialog.h"

namespace pagefold {

std::optional<SaveDialogResult> RunSavePictureDialog(HWND owner, const SaveDialogRequest& request,
                                                     PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session);

// Asks where to save a file, proposing `proposedPath`; asks before replacing
// a file. The confirmed path, or nothing for a cancel.
std::optional<std::string> RunSaveLocationDialog(HWND owner, const std::string& title, const std::string& proposedPath);

}  // namespace pagefold
