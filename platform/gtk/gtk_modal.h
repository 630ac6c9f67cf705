// The modal services on GTK: the popup menu, the boxes and the dialogs.
#pragma once

#include <deque>
#include <string>

#include "platform/modal_services.h"

namespace pagefold {

class GtkModalServices : public ModalServices {
public:
    explicit GtkModalServices(std::string title) : title_(std::move(title)) {}
    ~GtkModalServices() override;
    int PopupMenu(Point screen, const std::vector<MenuEntry>& items) override;
    void ErrorReport(const std::string& text) override;
    void InformationMessage(const std::string& text) override;
    std::optional<std::string> AskSavePath(const std::string& title, const std::string& proposedPath) override;
    void RefusalMessage(const std::string& text) override;
    std::optional<SaveDialogResult> SavePictureDialog(
        const SaveDialogRequest& request, PictureColumnModel& column,
        const std::function<void(const SaveDialogSession*)>& session) override;

private:
    void ShowErrorReport(const std::string& text);
    std::string title_;
    // Reports raised while the window composed a frame: shown right after
    // that paint, since no box may open inside one.
    std::deque<std::string> deferred_;
    unsigned deferredIdle_ = 0;
};

}  // namespace pagefold
