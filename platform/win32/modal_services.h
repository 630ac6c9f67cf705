// The modal services on Windows: the popup menu (TrackPopupMenuEx), the
// system's message boxes, and the system's save dialog in the explorer
// style, the save-picture one with the picture column (save_dialogs).
// Each runs its own loop, owned by the album window: the window takes no
// input meanwhile and keeps painting, and its timers keep ticking.
#pragma once

#include <string>

#include "platform/modal_services.h"

namespace pagefold {

class Win32ModalServices : public ModalServices {
public:
    explicit Win32ModalServices(const std::string& title) : title_(title) {}

    int PopupMenu(Point screen, const std::vector<MenuEntry>& items) override;
    void ErrorReport(const std::string& text) override;
    void InformationMessage(const std::string& text) override;
    std::optional<std::string> AskSavePath(const std::string& title, const std::string& proposedPath) override;
    void RefusalMessage(const std::string& text) override;
    std::optional<SaveDialogResult> SavePictureDialog(
        const SaveDialogRequest& request, PictureColumnModel& column,
        const std::function<void(const SaveDialogSession*)>& session) override;

private:
    int Box(const std::string& text, unsigned flags);
    std::string title_;
};

}  // namespace pagefold
