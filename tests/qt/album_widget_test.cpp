// The Qt album window: what reaches the window's client of Qt's input, and
// what it paints.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "pictures/pixel_surface.h"
#include "platform/qt/album_widget.h"

namespace pagefold {
namespace {

// A window client that turns each callback into a string, so a test can compare the whole sequence
// of input at once. Paints are counted, and a paint returns no frame while abandon is set.
struct Recorder : WindowClient {
    std::vector<std::string> events;
    // Its 40 x 30 matches the widget's size, so a full paint covers every pixel.
    PixelSurface frame{40, 30, PackColour(10, 200, 30)};
    bool abandon = false;
    int paints = 0;

    static std::string At(TPoint p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }
    static const char* Name(TMouseButton b) {
        // Any button other than left or right is named "middle"; the back button never reaches
        // this, as the button test shows.
        return b == TMouseButton::mbLeft ? "left" : b == TMouseButton::mbRight ? "right" : "middle";
    }
    void MousePressed(TMouseButton b, TPoint p, TShiftState, int64_t) override {
        events.push_back(std::string("press ") + Name(b) + " " + At(p));
    }
    void MouseReleased(TMouseButton b, TPoint p, TShiftState) override {
        events.push_back(std::string("release ") + Name(b) + " " + At(p));
    }
    void MouseMoved(TPoint p, TShiftState) override { events.push_back("move " + At(p)); }
    void CaptureLost() override { events.push_back("capture lost"); }
    void KeyPressed(uint16_t key, TShiftState shift) override {
        // The shift flag is added only when ssShift is in the state, giving strings such as "key 9
        // shift".
        events.push_back("key " + std::to_string(key) + (shift & ssShift ? " shift" : ""));
    }
    void ContextMenuRequested() override { events.push_back("context menu"); }
    void CloseRequested() override { events.push_back("close request"); }
    // Position changes are not recorded, so moving the window adds nothing to the event list.
    void Moved(TPoint) override {}
    const PixelSurface* PaintFrame(const TRect&) override {
        ++paints;
        // Returning null abandons this paint; the test checks that this still counts as a paint
        // request.
        return abandon ? nullptr : &frame;
    }
};

class AlbumWidgetTest : public ::testing::Test {
protected:
    // processEvents delivers the show and move before the list is cleared, so each test starts
    // with only its own events.
    void SetUp() override {
        widget_.Show(TPoint{100, 50});
        QApplication::processEvents();
        recorder_.events.clear();
    }
    void SendMouse(QEvent::Type type, Qt::MouseButton button, QPoint local, Qt::MouseButtons held) {
        // The global point comes from mapToGlobal, so the local and global positions of each event
        // agree.
        QMouseEvent event(type, QPointF(local), QPointF(widget_.mapToGlobal(local)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget_, &event);
    }
    void SendKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&widget_, &event);
    }

    Recorder recorder_;
    // Declared after recorder_, so the widget is built after the client it reports to.
    AlbumWidget widget_{recorder_, 40, 30, "Album"};
};

TEST_F(AlbumWidgetTest, TheFramelessWindowTakesItsSizeAndTitle) {
    EXPECT_EQ(widget_.size(), QSize(40, 30));
    EXPECT_EQ(widget_.windowTitle(), "Album");
    EXPECT_TRUE(widget_.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(widget_.pos(), QPoint(100, 50));
}

// The left button keeps its move and release after leaving the window. The right button's press
// arrives but its move and release outside do not. Middle press and release inside both arrive,
// and the back button's press arrives not at all.
TEST_F(AlbumWidgetTest, OnlyTheLeftButtonsEventsArriveFromOutsideTheWindow) {
    const QPoint inside(10, 10), outside(80, 10);
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, inside, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, Qt::NoButton, outside, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside, Qt::NoButton);
    SendMouse(QEvent::MouseButtonPress, Qt::RightButton, inside, Qt::RightButton);
    SendMouse(QEvent::MouseMove, Qt::NoButton, outside, Qt::RightButton);
    SendMouse(QEvent::MouseButtonRelease, Qt::RightButton, outside, Qt::NoButton);
    SendMouse(QEvent::MouseButtonPress, Qt::MiddleButton, inside, Qt::MiddleButton);
    SendMouse(QEvent::MouseButtonRelease, Qt::MiddleButton, inside, Qt::NoButton);
    SendMouse(QEvent::MouseButtonPress, Qt::BackButton, inside, Qt::BackButton);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"press left (10,10)", "move (80,10)", "release left (80,10)",
                                                          "press right (10,10)", "press middle (10,10)",
                                                          "release middle (10,10)"}));
}

// The double-click is reported as a second press, so the client counts clicks itself.
TEST_F(AlbumWidgetTest, QtsDoubleClickIsPassedOnAsAPress) {
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5), Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5), Qt::NoButton);
    SendMouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(recorder_.events,
              (std::vector<std::string>{"press left (5,5)", "release left (5,5)", "press left (5,5)"}));
}

// Backtab arrives as Tab (9) with shift. The Menu key and Shift+F10 each send the key first, then
// a context-menu request, while plain F10 is only a key.
TEST_F(AlbumWidgetTest, EveryKeyReachesTheWindowAndTheMenuKeysAskForTheMenu) {
    SendKey(Qt::Key_Tab);
    SendKey(Qt::Key_Backtab, Qt::ShiftModifier);
    SendKey(Qt::Key_Space);
    SendKey(Qt::Key_Menu);
    SendKey(Qt::Key_F10, Qt::ShiftModifier);
    SendKey(Qt::Key_F10);
    EXPECT_EQ(recorder_.events,
              (std::vector<std::string>{"key 9", "key 9 shift", "key 32", "key 93", "context menu", "key 121 shift",
                                        "context menu", "key 121"}));
}

// The first paint shows the green frame. The abandoned paint must still call PaintFrame. The next
// paint, of a smaller region, shows the red fill at (5,5).
TEST_F(AlbumWidgetTest, ThePaintShowsTheComposedFrameAndAnAbandonedOneNothingNew) {
    widget_.Invalidate(TRect{0, 0, 40, 30});
    widget_.PaintNow();
    QImage shown = widget_.grab().toImage();
    EXPECT_EQ(shown.pixel(20, 15), PackColour(10, 200, 30));
    const int paints = recorder_.paints;

    recorder_.frame.Fill(PackColour(200, 0, 0));
    recorder_.abandon = true;
    widget_.Invalidate(TRect{0, 0, 40, 30});
    widget_.PaintNow();
    EXPECT_GT(recorder_.paints, paints);

    recorder_.abandon = false;
    widget_.Invalidate(TRect{0, 0, 10, 10});
    widget_.PaintNow();
    shown = widget_.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), PackColour(200, 0, 0));
}

// close() reaches the client as a request, and the widget stays visible: closing is the client's
// choice.
TEST_F(AlbumWidgetTest, TheDesktopsCloseRequestGoesToTheWindow) {
    widget_.close();
    EXPECT_EQ(recorder_.events, std::vector<std::string>{"close request"});
    EXPECT_TRUE(widget_.isVisible()) << "the window decides";
}

}  // namespace
}  // namespace pagefold
