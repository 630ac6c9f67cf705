// The popup menu and the two message boxes as the user sees them.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include "platform/qt/qt_modal.h"

namespace pagefold {
namespace {

// A MenuEntry is text, then whether the item is checkable, then whether it is checked. The
// ampersands stay in the action text, where Qt reads them as access keys.
TEST(QtModalTest, PopupMenuHasTheItemsTheirAccessKeysAndTheCheckMark) {
    const std::vector<MenuEntry> items = {{"&Exit"},
                                          {"&Close"},
                                          {"&Auto", true, true},
                                          {"&Save All As..."},
                                          {"Get this Album's Make Tool"}};
    const std::unique_ptr<QMenu> menu = BuildPopupMenu(items);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "&Exit");
    EXPECT_EQ(actions[3]->text(), "&Save All As...");
    EXPECT_EQ(actions[4]->text(), "Get this Album's Make Tool");
    EXPECT_TRUE(actions[2]->isCheckable());
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[0]->isCheckable());
    // Items have access keys only; no entry sets a keyboard shortcut.
    for (QAction* action : actions) EXPECT_TRUE(action->shortcut().isEmpty()) << "no item has a shortcut";

    const std::unique_ptr<QMenu> unchecked = BuildPopupMenu({{"&Auto", true, false}});
    EXPECT_FALSE(unchecked->actions()[0]->isChecked());
}

TEST(QtModalTest, ErrorReportHasTheTitleTheTextAnErrorIconAndOk) {
    // The angle brackets in the text would be read as markup under rich text; plain text shows
    // them as they are.
    const std::unique_ptr<QMessageBox> box = BuildErrorReport("Summer", "Cannot open file /tmp/<x>/tmp.pic.");
    EXPECT_EQ(box->windowTitle(), "Summer");
    EXPECT_EQ(box->text(), "Cannot open file /tmp/<x>/tmp.pic.");
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "a path is shown as it is";
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->buttons().size(), 1);
    // Application-modal, so the other windows take no input while the report is open.
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

// One OK button serves as both default and escape button, so Enter and Esc both answer it. The box
// is centred on the primary screen within a pixel, to allow for rounding when the centre is
// computed.
TEST(QtModalTest, RefusalHasNoIconAndOneOkThatEnterAndEscPress) {
    const std::unique_ptr<QMessageBox> box = BuildRefusalMessage("Summer", "The application is already running!");
    EXPECT_EQ(box->windowTitle(), "Summer");
    EXPECT_EQ(box->text(), "The application is already running!");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    QAbstractButton* ok = box->buttons()[0];
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(box->defaultButton(), ok);
    EXPECT_EQ(box->escapeButton(), ok);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centre = box->geometry().center();
    EXPECT_LE(std::abs(centre.x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(centre.y() - screen.center().y()), 1);
}

}  // namespace
}  // namespace pagefold
