// The popup menu and the two message boxes, as Qt widgets. Each runs modally
// in a nested event loop, during which the album window keeps repainting and
// its timers keep ticking.
#pragma once

#include <QMenu>
#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

#include "platform/modal_services.h"

namespace pagefold {

std::unique_ptr<QMenu> BuildPopupMenu(const std::vector<MenuEntry>& items);
// The error report: critical icon, one OK button, the title as caption.
std::unique_ptr<QMessageBox> BuildErrorReport(const std::string& title, const std::string& text);
// The refusal message: no icon, one "OK" that is both default and escape
// button, centred on the primary screen.
std::unique_ptr<QMessageBox> BuildRefusalMessage(const std::string& title, const std::string& text);

class QtModalServices : public ModalServices {
public:
    explicit QtModalServices(std::string title) : title_(std::move(title)) {}
    int PopupMenu(TPoint screen, const std::vector<MenuEntry>& items) override;
    void ErrorReport(const std::string& text) override;
    void RefusalMessage(const std::string& text) override;
    std::optional<SaveDialogResult> SavePictureDialog(
        const SaveDialogRequest& request, PictureColumnModel& column,
        const std::function<void(const SaveDialogSession*)>& session) override;

private:
    std::string title_;
};

}  // namespace pagefold
