/*
 * Runs the save-picture dialog on Qt's non-native file dialog, with a picture column added at its
 * right edge. BuildSavePictureDialog makes the dialog and the PictureColumnWidget, and wires the
 * dialog's currentChanged signal to the model's Select and then the widget's Refresh. The column
 * draws the model's picture through a FittedPicture and opens a modal PreviewForm on a double
 * click or the preview button. RunSavePictureDialog shows the dialog and hands the caller a
 * SaveDialogSession that is valid only while exec runs. It returns the confirmed path with its
 * 1-based filter index.
 */
#include "platform/qt/save_picture_dialog.h"

#include <QApplication>
#include <QBitmap>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "pictures/bitmap.h"
#include "pictures/graphic.h"
#include "pictures/pixel_surface.h"

namespace pagefold {
namespace {

// Text and Local convert between std::string in the local 8-bit encoding and QString, the encoding
// every model and request string crosses here in.
QString Text(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace

// --- The fitted picture -------------------------------------------------------------

void FittedPicture::paintEvent(QPaintEvent*) {
    // A null graphic leaves the widget blank; the caption stacked under it stays visible.
    if (!Graphic) return;
    try {
        const TBitmap* bitmap = Graphic->DrawingBitmap();
        if (!bitmap || bitmap->Empty()) return;
        // For example, a 400 x 200 picture in a 180 x 100 widget: the ratio is 2, so the fit is
        // 180 x 90 at left 0, top 5.
        const TRect fit = ScaledFit(Graphic->Width(), Graphic->Height(), width(), height());
        if (fit.IsEmpty()) return;
        // The frame is composed off-screen at the fitted size and then wrapped as a QImage of
        // 32-bit pixels, 4 bytes per pixel in each row, without a copy; the surface must outlive
        // the drawImage call below.
        PixelSurface surface(fit.Width(), fit.Height());
        StretchDraw(surface, TRect{0, 0, fit.Width(), fit.Height()}, TRect{0, 0, fit.Width(), fit.Height()}, *bitmap);
        const QImage image(reinterpret_cast<const uchar*>(surface.Data()), surface.Width(), surface.Height(),
                           static_cast<qsizetype>(surface.Width()) * 4, QImage::Format_RGB32);
        QPainter(this).drawImage(fit.Left, fit.Top, image);
    } catch (const std::exception&) {
        // Any std::exception from the graphic or the drawing ends this paint with nothing drawn
        // and reports it once per failed paint.
        if (OnFailure) OnFailure();
    }
}

void FittedPicture::mouseDoubleClickEvent(QMouseEvent*) {
    if (OnDoubleClick) OnDoubleClick();
}

// --- The column -----------------------------------------------------------------------

QPixmap PreviewGlyph() {
    // o: olive (transparent), w: white page, k: black outline, g: gray fold,
    // b: blue glass, y: dark handle.
    static const char* const kRows[16] = {
        "oooooooooooooooo", "okkkkkkkkooooooo", "okwwwwwwkkoooooo", "okwwwwwwkgkooooo",
        "okwwwwwwkkkkoooo", "okwwwwwwwwwkoooo", "okwwwwkkkkwkoooo", "okwwwkbbbbkkoooo",
        "okwwkbbbbbbkoooo", "okwwkbbbbbbkoooo", "okwwkbbbbbbkoooo", "okwwkbbbbbbkoooo",
        "okkkkkbbbbkkyooo", "oooooookkkkoyyoo", "oooooooooooooyyo", "ooooooooooooooyo",
    };
    // Every pixel starts as the olive key colour, and only the listed letters overwrite it.
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QRgb c = qRgb(128, 128, 0);
            switch (kRows[y][x]) {
                case 'w': c = qRgb(255, 255, 255); break;
                case 'k': c = qRgb(0, 0, 0); break;
                case 'g': c = qRgb(192, 192, 192); break;
                case 'b': c = qRgb(0, 255, 255); break;
                case 'y': c = qRgb(128, 0, 0); break;
                default: break;
            }
            image.setPixel(x, y, c);
        }
    QPixmap glyph = QPixmap::fromImage(image);
    // The olive pixels become the mask's transparent part, so the button face shows through around
    // the page and glass.
    glyph.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(128, 128, 0), Qt::MaskInColor)));
    return glyph;
}

PictureColumnWidget::PictureColumnWidget(PictureColumnModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("PicturePanel");
    // Wide enough for the 23-pixel preview button and a readable label beside it.
    setMinimumWidth(180);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);

    PictureLabel = new QLabel(this);
    PictureLabel->setObjectName("PictureLabel");
    PictureLabel->setFixedHeight(23);
    layout->addWidget(PictureLabel);

    PaintPanel = new QFrame(this);
    PaintPanel->setObjectName("PaintPanel");
    PaintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PaintPanel->setLineWidth(2);
    // The caption and the picture share grid cell (0, 0), so the caption shows wherever
    // FittedPicture paints nothing.
    auto* stack = new QGridLayout(PaintPanel);
    stack->setContentsMargins(2, 2, 2, 2);
    PaintPanelCaption = new QLabel(PaintPanel);
    PaintPanelCaption->setAlignment(Qt::AlignCenter);
    PaintBox = new FittedPicture(PaintPanel);
    PaintBox->setObjectName("PaintBox");
    stack->addWidget(PaintPanelCaption, 0, 0);
    stack->addWidget(PaintBox, 0, 0);  // over the caption, drawing only the picture
    layout->addWidget(PaintPanel, 1);

    PreviewButton = new QToolButton(this);
    PreviewButton->setObjectName("PreviewButton");
    PreviewButton->setFixedSize(23, 22);
    PreviewButton->setIcon(PreviewGlyph());
    PreviewButton->setIconSize(QSize(16, 16));
    PreviewButton->setToolTip("Preview");
    PreviewButton->setFocusPolicy(Qt::NoFocus);
    PreviewButton->setAutoRaise(true);
    // The button is in no layout: resizeEvent places it by hand, and raise keeps it above the
    // label it overlaps.
    PreviewButton->raise();

    // A failed draw makes the model change its caption, which then shows from under the empty
    // picture.
    PaintBox->OnFailure = [this] {
        model_.DrawFailed();
        // The same caption again changes nothing and repaints nothing.
        if (PaintPanelCaption->text() != Text(model_.Caption())) PaintPanelCaption->setText(Text(model_.Caption()));
    };
    PaintBox->OnDoubleClick = [this] { OpenPreview(); };
    connect(PreviewButton, &QToolButton::clicked, this, [this] { OpenPreview(); });
    // The first Refresh shows whatever state the model has before any selection.
    Refresh();
}

void PictureColumnWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button's right edge 2 pixels left of the panel's, on the label's row.
    const QRect panel = PaintPanel->geometry();
    // For example, a panel whose right edge is at x = 179 and a 23-pixel button puts the button's
    // left at 180 - 23 - 2 = 155.
    PreviewButton->move(panel.right() + 1 - PreviewButton->width() - 2, PictureLabel->geometry().top() + 1);
}

void PictureColumnWidget::Refresh() {
    PictureLabel->setText(Text(model_.Label()));
    PreviewButton->setEnabled(model_.PreviewEnabled());
    if (PaintPanelCaption->text() != Text(model_.Caption())) PaintPanelCaption->setText(Text(model_.Caption()));
    // The pointer is shared, not owned; the model must keep the graphic alive while the column can
    // paint it.
    PaintBox->Graphic = model_.Picture();
    PaintBox->update();
}

void PictureColumnWidget::OpenPreview() {
    // PreviewForm lives on the stack, and exec blocks until it closes, so the picture pointer only
    // has to stay valid for that long.
    PreviewForm preview(model_.Picture(), window());
    preview.exec();
}

// --- The preview window ---------------------------------------------------------------

PreviewForm::PreviewForm(TGraphic* picture, QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName("PreviewForm");
    setWindowTitle("Preview");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel->setLineWidth(1);
    Panel->setAutoFillBackground(true);
    Panel->setBackgroundRole(QPalette::Base);
    auto* inner = new QVBoxLayout(Panel);
    inner->setContentsMargins(4, 4, 4, 4);  // with the line: a 5-pixel border
    Image = new FittedPicture(Panel);
    Image->setObjectName("Image");
    Image->Graphic = picture;
    inner->addWidget(Image);
    layout->addWidget(Panel);
    resize(320, 240);

    // A parent without a screen, or no parent at all, falls back to the primary screen; with no
    // screen at all, the size falls back to 1024 x 768.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize monitor = screen ? screen->geometry().size() : QSize(1024, 768);
    if (picture && picture->Width() > 0) {
        // The picture at its own size if it fits in three quarters of the monitor.
        layout->activate();
        const TPoint size = PreviewClientSize(TPoint{picture->Width(), picture->Height()}, TPoint{width(), height()},
                                              TPoint{Panel->width(), Panel->height()},
                                              TPoint{monitor.width(), monitor.height()});
        resize(size.X, size.Y);
    }
    if (screen) move(screen->geometry().center() - rect().center());
}

// --- The dialog ---------------------------------------------------------------------------

namespace {

class OpenDialog : public SaveDialogSession {
public:
    // The session reads the dialog live, so CurrentPath is empty until a file is selected or
    // typed.
    explicit OpenDialog(QFileDialog& dialog) : dialog_(dialog) {}
    std::string CurrentPath() const override {
        const QStringList files = dialog_.selectedFiles();
        return files.isEmpty() ? std::string() : Local(files.first());
    }
    int CurrentFilterIndex() const override { return index; }
    // A 1-based filter index, updated by the filterSelected connection in RunSavePictureDialog.
    int index = 1;

private:
    QFileDialog& dialog_;
};

// Centres the dialog on the monitor of the active (or main) window: a third
// of the free height above it.
class CentreOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(object);
            QWidget* anchor = QApplication::activeWindow();
            // When no other window is active, the anchor is the visible top-level window named
            // "AlbumWindow"; if there are several, the last one listed wins.
            if (!anchor || anchor == dialog) {
                const QWidgetList windows = QApplication::topLevelWidgets();
                for (QWidget* w : windows)
                    if (w != dialog && w->isVisible() && w->objectName() == "AlbumWindow") anchor = w;
            }
            const QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                const QRect monitor = screen->geometry();
                const QSize size = dialog->frameGeometry().size();
                // For example, a 1920 x 1080 monitor and an 800 x 600 frame give a position of
                // (560, 160): half the spare width to the left, a third of the spare height above.
                dialog->move(monitor.left() + (monitor.width() - size.width()) / 2,
                             monitor.top() + (monitor.height() - size.height()) / 3);
            }
        }
        // Returning false lets the Show event reach the dialog as usual.
        return false;
    }
};

}  // namespace

PictureColumnWidget* ColumnOf(QFileDialog& dialog) { return dialog.findChild<PictureColumnWidget*>("PicturePanel"); }

std::unique_ptr<QFileDialog> BuildSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column) {
    auto dialog = std::make_unique<QFileDialog>();
    // The non-native dialog is the one whose layout is a QGridLayout that the column can join.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
    dialog->setWindowModality(Qt::ApplicationModal);
    QStringList filters;
    for (const SaveDialogFilter& filter : request.Filters) filters << Text(filter.Description);
    dialog->setNameFilters(filters);
    // An index outside 1 to the filter count leaves Qt's default filter selected.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.FilterIndex - 1]);
    if (!request.FileName.empty()) {
        const QString name = Text(request.FileName);
        // Only '/' splits the folder from the name; the directory keeps its trailing slash, and a
        // name without a slash is typed as given.
        const qsizetype slash = name.lastIndexOf('/');
        if (slash >= 0) dialog->setDirectory(name.left(slash + 1));
        dialog->selectFile(slash >= 0 ? name.mid(slash + 1) : name);
    }

    auto* panel = new PictureColumnWidget(column, dialog.get());
    // If the layout is not a grid, the column is parented to the dialog but placed by no layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, panel, [&column, panel](const QString& path) {
        column.Select(Local(path));
        panel->Refresh();
    });
    // The filter is a child of the dialog, so it is deleted with it.
    dialog->installEventFilter(new CentreOnShow(dialog.get()));
    return dialog;
}

std::optional<SaveDialogResult> RunSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session) {
    const std::unique_ptr<QFileDialog> dialog = BuildSavePictureDialog(request, column);
    OpenDialog open(*dialog);
    open.index = request.FilterIndex;
    // open.index follows each filter the user picks; a filter text not found in the list leaves it
    // unchanged.
    QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(), [&](const QString& filter) {
        const qsizetype index = dialog->nameFilters().indexOf(filter);
        if (index >= 0) open.index = static_cast<int>(index) + 1;
    });
    // The session pointer is valid only between these two calls; the nullptr call tells the caller
    // to drop it.
    session(&open);
    const int answer = dialog->exec();
    session(nullptr);
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    SaveDialogResult result;
    result.FileName = Local(dialog->selectedFiles().first());
    const qsizetype index = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
    // A selected filter missing from the list returns the request's index unchanged.
    result.FilterIndex = index >= 0 ? static_cast<int>(index) + 1 : request.FilterIndex;
    return result;
}

}  // namespace pagefold
