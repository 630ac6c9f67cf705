#include "platform/qt/album_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "pictures/pixel_surface.h"
#include "platform/qt/key_mapping.h"

namespace pagefold {
namespace {

bool MapButton(Qt::MouseButton button, TMouseButton& out) {
    switch (button) {
        case Qt::LeftButton: out = TMouseButton::mbLeft; return true;
        case Qt::RightButton: out = TMouseButton::mbRight; return true;
        case Qt::MiddleButton: out = TMouseButton::mbMiddle; return true;
        default: return false;
    }
}

TShiftState Modifiers(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= ssShift;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= ssAlt;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
    return shift;
}

TShiftState Shift(const QMouseEvent* event) {
    TShiftState shift = Modifiers(event->modifiers());
    if (event->buttons().testFlag(Qt::LeftButton)) shift |= ssLeft;
    if (event->buttons().testFlag(Qt::RightButton)) shift |= ssRight;
    if (event->buttons().testFlag(Qt::MiddleButton)) shift |= ssMiddle;
    return shift;
}

}  // namespace

AlbumWidget::AlbumWidget(WindowClient& client, int clientWidth, int clientHeight, const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), client_(client) {
    setObjectName("AlbumWindow");
    setFixedSize(clientWidth, clientHeight);
    setWindowTitle(title);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Right presses and releases come here as they are; the window opens its
    // own menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void AlbumWidget::Show(TPoint position) {
    position_ = QPoint(position.X, position.Y);
    move(position_);
    show();
    raise();
    activateWindow();
}

void AlbumWidget::MoveTo(TPoint position) {
    position_ = QPoint(position.X, position.Y);
    move(position_);
}

void AlbumWidget::Invalidate(const TRect& area) {
    const QRect rect(area.Left, area.Top, area.Width(), area.Height());
    pending_ = pending_.united(rect);
    update(rect);
}

void AlbumWidget::PaintNow() {
    if (!pending_.isEmpty() && isVisible()) repaint(pending_);
}

void AlbumWidget::Hide() { hide(); }

void AlbumWidget::Close() {
    // The window stays until the loop ends; then the program closes it.
    closing_ = true;
    // exit(), not quit(): quit() would first ask every window to close.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool AlbumWidget::event(QEvent* event) {
    // Keys come here first, before Qt's focus handling would take Tab.
    if (event->type() == QEvent::KeyPress) {
        Key(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void AlbumWidget::Key(QKeyEvent* event) {
    const TShiftState shift = Modifiers(event->modifiers());
    client_.KeyPressed(VirtualKeyFor(event->key(), event->modifiers()), shift);
    // The menu key and Shift+F10 also ask for the context menu.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shift == ssShift))
        client_.ContextMenuRequested();
}

void AlbumWidget::paintEvent(QPaintEvent* event) {
    pending_ = QRect();
    const QRect bounds = event->region().boundingRect();
    const PixelSurface* frame =
        client_.PaintFrame(TRect{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()});
    if (!frame) return;  // abandoned: the screen keeps what it shows
    // The frame's pixels are the screen's format: no conversion, only the
    // repaint area is copied.
    const QImage image(reinterpret_cast<const uchar*>(frame->Data()), frame->Width(), frame->Height(),
                       static_cast<qsizetype>(frame->Width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    for (const QRect& rect : event->region()) painter.drawImage(rect.topLeft(), image, rect);
}

TPoint AlbumWidget::ClientPoint(const QMouseEvent* event) const {
    // Relative to where the window is now, not where it was when the event
    // was made: a dragged window follows the pointer exactly.
    const QPoint global = event->globalPosition().toPoint();
    return TPoint{global.x() - position_.x(), global.y() - position_.y()};
}

void AlbumWidget::Press(QMouseEvent* event) {
    TMouseButton button;
    if (!MapButton(event->button(), button)) return;
    client_.MousePressed(button, ClientPoint(event), Shift(event), static_cast<int64_t>(event->timestamp()));
}

void AlbumWidget::mousePressEvent(QMouseEvent* event) { Press(event); }

// The window tells double clicks itself, from the press times.
void AlbumWidget::mouseDoubleClickEvent(QMouseEvent* event) { Press(event); }

void AlbumWidget::mouseReleaseEvent(QMouseEvent* event) {
    TMouseButton button;
    if (!MapButton(event->button(), button)) return;
    const TPoint client = ClientPoint(event);
    // Qt grabs the pointer for every button; only the left button captures
    // here, so a right or middle release over another window never arrives.
    if (button != TMouseButton::mbLeft && !rect().contains(client.X, client.Y)) return;
    client_.MouseReleased(button, client, Shift(event));
}

void AlbumWidget::mouseMoveEvent(QMouseEvent* event) {
    const TPoint client = ClientPoint(event);
    if (!event->buttons().testFlag(Qt::LeftButton) && !rect().contains(client.X, client.Y)) return;
    client_.MouseMoved(client, Shift(event));
}

void AlbumWidget::closeEvent(QCloseEvent* event) {
    // The desktop's close request takes the road of "&Exit".
    event->ignore();
    if (!closing_) client_.CloseRequested();
}

void AlbumWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Only a move by the desktop, while no button is held, is news: during a
    // drag the window system confirms earlier positions of ours late.
    if (event->pos() != position_ && QGuiApplication::mouseButtons() == Qt::NoButton) {
        position_ = event->pos();
        client_.Moved(TPoint{position_.x(), position_.y()});
    }
}

}  // namespace pagefold
