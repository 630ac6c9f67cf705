/*
 * Builds the Qt menu and message boxes behind QtModalServices and runs each with exec(), which
 * blocks in a nested loop until the widget closes. The builders return the widget unshown. The
 * services make one per call and drop it when exec() returns.
 */
#include "platform/qt/qt_modal.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <cstdio>

#include "platform/qt/save_picture_dialog.h"

namespace pagefold {
namespace {
// Strings are taken in the local 8-bit encoding.
QString Text(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

std::unique_ptr<QMenu> BuildPopupMenu(const std::vector<MenuEntry>& items) {
    auto menu = std::make_unique<QMenu>();
    for (const MenuEntry& item : items) {
        // Actions are added in item order, which PopupMenu relies on to turn the chosen action
        // back into its index.
        QAction* action = menu->addAction(Text(item.Caption));
        action->setCheckable(item.Checkable);
        action->setChecked(item.Checked);
    }
    return menu;
}

std::unique_ptr<QMessageBox> BuildErrorReport(const std::string& title, const std::string& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, Text(title), Text(text), QMessageBox::Ok);
    // Plain text, so a message that looks like markup shows as written.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

std::unique_ptr<QMessageBox> BuildRefusalMessage(const std::string& title, const std::string& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, Text(title), Text(text), QMessageBox::NoButton);
    box->setTextFormat(Qt::PlainText);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setWindowModality(Qt::ApplicationModal);
    // Sized first, so rect() has its final size when the box is centred on the primary screen.
    box->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        box->move(screen->geometry().center() - box->rect().center());
    return box;
}

int QtModalServices::PopupMenu(TPoint screen, const std::vector<MenuEntry>& items) {
    const std::unique_ptr<QMenu> menu = BuildPopupMenu(items);
    const QAction* chosen = menu->exec(QPoint(screen.X, screen.Y));
    // exec returns null when the menu is dismissed.
    if (!chosen) return -1;
    return static_cast<int>(menu->actions().indexOf(const_cast<QAction*>(chosen)));
}

void QtModalServices::ErrorReport(const std::string& text) {
    // Also on the terminal, for whoever started the album from a shell.
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
    BuildErrorReport(title_, text)->exec();
}

std::optional<SaveDialogResult> QtModalServices::SavePictureDialog(
    const SaveDialogRequest& request, PictureColumnModel& column,
    const std::function<void(const SaveDialogSession*)>& session) {
    return RunSavePictureDialog(request, column, session);
}

void QtModalServices::RefusalMessage(const std::string& text) { BuildRefusalMessage(title_, text)->exec(); }

}  // namespace pagefold
