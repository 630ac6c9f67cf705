// The save-picture dialog on Qt: Qt's own (non-native) save-file dialog,
// since no native one takes a column of ours, with the picture column on its
// right edge and the preview window.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <functional>
#include <optional>

#include "platform/save_dialog.h"

namespace pagefold {

// Draws a picture by the scaled fit: as large as fits, proportions kept,
// centred. A draw that fails calls `failed` and shows nothing.
class FittedPicture : public QWidget {
public:
    explicit FittedPicture(QWidget* parent = nullptr) : QWidget(parent) {}
    TGraphic* Graphic = nullptr;
    std::function<void()> OnFailure;
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// PicturePanel: the label, the preview button, and the picture in its panel.
class PictureColumnWidget : public QWidget {
public:
    PictureColumnWidget(PictureColumnModel& model, QWidget* parent);
    // Shows what the model says now.
    void Refresh();
    void OpenPreview();

    QLabel* PictureLabel;
    QToolButton* PreviewButton;
    QFrame* PaintPanel;
    QLabel* PaintPanelCaption;
    FittedPicture* PaintBox;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PictureColumnModel& model_;
};

// PreviewForm: the picture alone in a resizable tool window.
class PreviewForm : public QDialog {
public:
    PreviewForm(TGraphic* picture, QWidget* parent);
    FittedPicture* Image;
    QFrame* Panel;
};

// The 16 x 16 glyph of the preview button: a page with a folded corner and a
// magnifying glass over it.
QPixmap PreviewGlyph();

// Builds the dialog for `request` with its picture column (for the tests:
// RunSavePictureDialog shows it).
std::unique_ptr<QFileDialog> BuildSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column);
PictureColumnWidget* ColumnOf(QFileDialog& dialog);

std::optional<SaveDialogResult> RunSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session);

}  // namespace pagefold
