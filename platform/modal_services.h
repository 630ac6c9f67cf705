// Services that run their own (nested) event loop while open. While one is
// open, the album window takes no input but keeps repainting, and its timers
// keep ticking.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "platform/save_dialog.h"

namespace pagefold {

struct MenuEntry {
    std::string Caption;  // "&" marks the access key
    bool Checkable = false;
    bool Checked = false;
};

class ModalServices {
public:
    virtual ~ModalServices() = default;
    // Shows a popup menu with its top-left corner at `screen` and returns the
    // index of the chosen item, or -1 when it was dismissed.
    virtual int PopupMenu(Point screen, const std::vector<MenuEntry>& items) = 0;
    // The error report: `text` in a modal message box with the application
    // title as caption, an error icon and one OK button.
    virtual void ErrorReport(const std::string& text) = 0;
    // An information box: `text` with the application title as caption, an
    // information icon and one OK button.
    virtual void InformationMessage(const std::string& text) = 0;
    // Asks where to save a file: a save-file dialog titled `title`, opened in
    // the folder of `proposedPath` with its name part typed, that asks before
    // replacing a file. Returns the confirmed full path, or nothing when the
    // user cancelled.
    virtual std::optional<std::string> AskSavePath(const std::string& title, const std::string& proposedPath) = 0;
    // The refusal of a second start: `text` with the application title as
    // caption, no icon, one "OK" button that Enter and Esc both press.
    virtual void RefusalMessage(const std::string& text) = 0;
    // The save-picture dialog, with the picture column drawn from `column`.
    // `session` is called with the open dialog when it opens and with
    // nullptr when it closes. Returns the confirmed name and type, or
    // nothing when the user cancelled (or the dialog could not open).
    virtual std::optional<SaveDialogResult> SavePictureDialog(
        const SaveDialogRequest& request, PictureColumnModel& column,
        const std::function<void(const SaveDialogSession*)>& session) = 0;
};

}  // namespace pagefold
