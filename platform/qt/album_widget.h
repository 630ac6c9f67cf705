// The album window on Qt: a frameless top-level widget that shows the frame
// the window composed and passes raw input on, in client pixels at the
// moment each event is handled.
#pragma once

#include <QWidget>

#include "platform/window_surface.h"

namespace pagefold {

class AlbumWidget : public QWidget, public WindowSurface {
public:
    AlbumWidget(WindowClient& client, int clientWidth, int clientHeight, const QString& title);

    // WindowSurface
    void Show(TPoint position) override;
    void MoveTo(TPoint position) override;
    void Invalidate(const TRect& area) override;
    void PaintNow() override;
    void Hide() override;
    void Close() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void Press(QMouseEvent* event);
    void Key(QKeyEvent* event);
    TPoint ClientPoint(const QMouseEvent* event) const;

    WindowClient& client_;
    QPoint position_;  // where the window was last placed
    QRect pending_;    // marked and not yet painted
    bool closing_ = false;
};

}  // namespace pagefold
