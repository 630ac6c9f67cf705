// The save-picture dialog on Qt: its types and first state, the picture
// column, the preview window, and how a run ends.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "export/picture_column.h"
#include "pictures/jpeg_encoder.h"
#include "pictures/bitmap.h"
#include "platform/desktop.h"
#include "platform/qt/save_picture_dialog.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

// Answers every image read with no bitmap; the column under test is built on it.
struct NoImages : ImageFileReader {
    std::optional<TBitmap> ReadImageFile(const std::string&) override { return std::nullopt; }
};

// Builds the request with the three save types; FilterIndex counts from 1, so the default 2
// selects Bitmaps, as the first test checks.
SaveDialogRequest Request(std::string fileName = "", int filterIndex = 2) {
    SaveDialogRequest request;
    request.Filters = {{"JPEG Image File (*.jpg)", "*.jpg"}, {"Bitmaps (*.bmp)", "*.bmp"}, {"Metafiles (*.wmf)", "*.wmf"}};
    request.FilterIndex = filterIndex;
    request.FileName = std::move(fileName);
    return request;
}

class SaveDialogTest : public ::testing::Test {
protected:
    test::ScratchFolder folder_;
    NoImages images_;
    // Declared after images_, so it is constructed from an already built reader; swapping the two
    // members would hand the column a reader not yet constructed.
    PictureColumn column_{images_};
};

TEST_F(SaveDialogTest, OpensWithTheThreeTypesBitmapsSelectedAndAnEmptyColumn) {
    const std::unique_ptr<QFileDialog> dialog = BuildSavePictureDialog(Request(), column_);
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({"JPEG Image File (*.jpg)", "Bitmaps (*.bmp)", "Metafiles (*.wmf)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "Bitmaps (*.bmp)");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite)) << "the overwrite question is asked";
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty()) << "no extension is appended";
    EXPECT_TRUE(dialog->isSizeGripEnabled());

    // ColumnOf finds the picture column placed inside the dialog; the checks below are its state
    // before any file is selected.
    PictureColumnWidget* column = ColumnOf(*dialog);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->PictureLabel->text(), "");
    EXPECT_EQ(column->PaintPanelCaption->text(), "(None)");
    EXPECT_FALSE(column->PreviewButton->isEnabled());
    EXPECT_EQ(column->PreviewButton->toolTip(), "Preview");
    EXPECT_EQ(column->PreviewButton->size(), QSize(23, 22));
    EXPECT_EQ(column->PreviewButton->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(column->PreviewButton->icon().isNull());
    EXPECT_EQ(PreviewGlyph().size(), QSize(16, 16));
}

TEST_F(SaveDialogTest, OpensInTheFolderOfTheStoredNameWithItsNameTyped) {
    const std::string stored = folder_.Path() + "/photo3.bmp";
    // Index 1 selects the JPEG type; the stored full path both sets the folder the dialog opens in
    // and fills the name field.
    const std::unique_ptr<QFileDialog> dialog = BuildSavePictureDialog(Request(stored, 1), column_);
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(QString::fromStdString(folder_.Path())).absolutePath());
    EXPECT_EQ(dialog->selectedNameFilter(), "JPEG Image File (*.jpg)");
    EXPECT_EQ(dialog->selectedFiles().value(0), QString::fromStdString(stored));
}

TEST_F(SaveDialogTest, TheColumnShowsTheSelectedPictureAndSaysWhenItCannotBeDrawn) {
    test::WriteFile(folder_ / "red.jpg", test::FlatJpeg(640, 480, test::kRed));
    const std::unique_ptr<QFileDialog> dialog = BuildSavePictureDialog(Request(), column_);
    PictureColumnWidget* column = ColumnOf(*dialog);
    // Gives the paint box a size, so the grab below has a centre pixel to read.
    column->resize(200, 300);
    column_.Select(folder_ / "red.jpg");
    // Refresh carries the selection into the label, caption and button; the checks follow it, not
    // Select alone.
    column->Refresh();
    // The label gives the size read from the file, after a leading space.
    EXPECT_EQ(column->PictureLabel->text(), " (640x480)");
    EXPECT_TRUE(column->PreviewButton->isEnabled());
    EXPECT_EQ(column->PaintPanelCaption->text(), "");
    // The red picture is drawn into the box; its centre pixel must be strongly red and barely
    // green.
    const QImage shown = column->PaintBox->grab().toImage();
    const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(qRed(centre), 200);
    EXPECT_LT(qGreen(centre), 50);

    // A picture whose size reads but whose scans do not decode.
    const test::Bytes broken = test::WithBrokenSecondScan(test::FlatJpeg(32, 32, test::kBlue, {90, true}));
    test::WriteFile(folder_ / "broken.jpg", broken);
    column_.Select(folder_ / "broken.jpg");
    column->Refresh();
    EXPECT_EQ(column->PictureLabel->text(), " (32x32)");
    // Decoding happens when the box paints, so grabbing it is what turns the caption to "Invalid
    // image"; the label above already showed the size from the header.
    column->PaintBox->grab();
    EXPECT_EQ(column->PaintPanelCaption->text(), "Invalid image");
    column->PaintBox->grab();  // the failed picture now draws nothing, silently
    EXPECT_EQ(column->PaintPanelCaption->text(), "Invalid image");

    // Selecting a folder rather than a file returns the column to its empty state, with the label
    // back to "Picture:".
    column_.Select(folder_.Path());
    column->Refresh();
    EXPECT_EQ(column->PictureLabel->text(), "Picture:");
    EXPECT_EQ(column->PaintPanelCaption->text(), "(None)");
    EXPECT_FALSE(column->PreviewButton->isEnabled());
}

TEST_F(SaveDialogTest, PreviewWindowShowsAPictureAtItsOwnSizeUpToThreeQuartersOfTheScreen) {
    TBitmap small;
    small.SetSize(200, 100);
    PreviewForm form(&small, nullptr);
    EXPECT_EQ(form.windowTitle(), "Preview");
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    form.show();
    QApplication::processEvents();
    // A picture within the screen limit is shown at its own 200 by 100.
    EXPECT_EQ(form.Image->size(), QSize(200, 100));

    TBitmap large;
    large.SetSize(4000, 3000);
    PreviewForm big(&large, nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // 4000 by 3000 exceeds the limit, so the window takes three quarters of each screen side: on a
    // 1920 by 1080 screen, 1440 by 810.
    EXPECT_EQ(big.size(), QSize(screen.width() * 3 / 4, screen.height() * 3 / 4));

    PreviewForm empty(nullptr, nullptr);
    // With no picture the window falls back to 320 by 240.
    EXPECT_EQ(empty.size(), QSize(320, 240));

    // Esc closes it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once, so the window is already hidden when checked next.
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SaveDialogTest, ConfirmingGivesTheTypedPathWithoutExtensionAndCancellingNothing) {
    const std::string folder = folder_.Path();
    // The dialog runs its own modal loop, so the answer is queued on a 50 ms timer that fires
    // inside that loop and finds the dialog as the active modal widget.
    auto answer = [&](bool confirm, const QString& type) {
        QTimer::singleShot(50, [=] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!type.isEmpty()) {
                dialog->selectNameFilter(type);
                // The signal is emitted by hand, as a user's pick would emit it, so code listening
                // for type changes sees the new type.
                emit dialog->filterSelected(type);
            }
            // fileNameEdit is a child of Qt's widget-based dialog, which is the one in use because
            // the dialog is built with DontUseNativeDialog.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText("photo");
            if (confirm) {
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
    };
    int liveIndex = 0;
    // Called with the open session when there is one; the index is recorded only then.
    auto session = [&](const SaveDialogSession* open) {
        if (open) liveIndex = open->CurrentFilterIndex();
    };

    answer(true, "JPEG Image File (*.jpg)");
    const std::optional<SaveDialogResult> confirmed = RunSavePictureDialog(Request(folder + "/"), column_, session);
    ASSERT_TRUE(confirmed.has_value());
    // JPEG is chosen yet no .jpg is added, since the dialog has no default suffix.
    EXPECT_EQ(confirmed->FileName, folder + "/photo");
    EXPECT_EQ(confirmed->FilterIndex, 1);
    EXPECT_EQ(liveIndex, 2) << "the type selected when the dialog opened";

    answer(false, "Metafiles (*.wmf)");
    // Cancelling yields no result at all, whatever type was picked first.
    EXPECT_FALSE(RunSavePictureDialog(Request(folder + "/"), column_, session).has_value());
}

TEST_F(SaveDialogTest, IsCentredWithAThirdOfTheFreeHeightAbove) {
    const std::unique_ptr<QFileDialog> dialog = BuildSavePictureDialog(Request(), column_);
    dialog->show();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = dialog->frameGeometry();
    // With a 1920 by 1080 screen and an 800 by 600 frame the left edge is 560 and the top 160:
    // half the free width on each side, a third of the free height above.
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 3);
    dialog->hide();
}

}  // namespace
}  // namespace pagefold
