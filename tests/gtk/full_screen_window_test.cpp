// The full-screen view's window on a real X server: it covers the monitor it
// is made for, shows its client's frame at device pixels, and passes keys,
// clicks and the wheel on.
// gtest before X11's headers, whose None is a macro.
#include <gtest/gtest.h>
// clang-format off
#include <gdk/gdkx.h>
#include <gdk/gdkkeysyms.h>
// clang-format on

#include <vector>

#include "pictures/pixel_surface.h"
#include "platform/gtk/full_screen_window.h"
#include "platform/gtk/text_rendering.h"
#include "platform/input.h"
#include "tests/gtk/gtk_test_support.h"

namespace pagefold {
namespace {

using test::PumpUntil;

// Records what the window passes on (the buttons pressed, key codes, wheel notches and close
// requests) and hands back the same Frame for every paint, whatever rectangle is asked for; all
// other callbacks do nothing.
class ViewClient : public WindowClient {
public:
    // Only the button is kept: the position, shift state and the int64_t argument are dropped, so
    // the test checks which buttons arrived and not where.
    void MousePressed(MouseButton button, Point, ShiftState, int64_t) override { Pressed.push_back(button); }
    void MouseReleased(MouseButton, Point, ShiftState) override {}
    void MouseMoved(Point, ShiftState) override {}
    void CaptureLost() override {}
    void KeyPressed(uint16_t key, ShiftState) override { Keys.push_back(key); }
    void WheelTurned(int notches) override { Wheel.push_back(notches); }
    void ContextMenuRequested() override {}
    void CloseRequested() override { ++Closes; }
    void Moved(Point) override {}
    void ScaleChanged(int) override {}
    // The client is declared before the window in each test, so this pointer outlives every paint
    // the window asks for.
    const PixelSurface* PaintFrame(const Rect&) override { return &Frame; }

    PixelSurface Frame;
    std::vector<MouseButton> Pressed;
    std::vector<uint16_t> Keys;
    std::vector<int> Wheel;
    int Closes = 0;
};

// Reads monitor 0 of the default display. GDK gives x, y, width and height, which become a Rect
// whose right and bottom edges are left plus width and top plus height; for example, a 1024 x 768
// monitor at the origin gives Rect{0, 0, 1024, 768}. The scale factor is carried along unchanged.
MonitorArea FirstMonitor() {
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return MonitorArea{Rect{r.x, r.y, r.x + r.width, r.y + r.height}, gdk_monitor_get_scale_factor(monitor)};
}

// A frame of the monitor's size, in device pixels, whose corners can be told
// apart from each other and from anything else on the screen.
PixelSurface CornersFrame(int width, int height) {
    // The background 20, 40, 60 reads back as 0x14283C, the top-left 250, 0, 0 as 0xFA0000 and the
    // bottom-right 0, 250, 0 as 0x00FA00; width and height must each be at least 1.
    PixelSurface frame(width, height, PackColour(20, 40, 60));
    frame.Row(0)[0] = PackColour(250, 0, 0);
    frame.Row(height - 1)[width - 1] = PackColour(0, 250, 0);
    return frame;
}

TEST(GtkFullScreenWindowTest, ItCoversTheMonitorShowsTheFrameAndPassesInputOn) {
    const MonitorArea monitor = FirstMonitor();
    // At the default scale of 1, GDK units and device pixels are the same, so the frame is exactly
    // the monitor's size.
    const int width = monitor.Area.Width(), height = monitor.Area.Height();
    ViewClient client;
    client.Frame = CornersFrame(width, height);
    GtkFullScreenWindow window(client, monitor, "Holiday");
    window.Show(Point{monitor.Area.Left, monitor.Area.Top});
    // Both corners are read at root-window device coordinates, so seeing them proves the frame is
    // drawn unscaled, with nothing cut off at either edge.
    ASSERT_TRUE(PumpUntil([&] {
        return test::DevicePixel(0, 0) == 0xFA0000u && test::DevicePixel(width - 1, height - 1) == 0x00FA00u;
    })) << "the frame's corners at the monitor's";
    // The centre shows the background, 20, 40, 60, and not some other content of the screen.
    EXPECT_EQ(test::DevicePixel(width / 2, height / 2), 0x14283Cu);
    int x = -1, y = -1;
    // The window's own GdkWindow origin must be the monitor's top-left, and its allocation the
    // monitor's full size.
    gdk_window_get_origin(gtk_widget_get_window(window.Widget()), &x, &y);
    EXPECT_EQ(x, monitor.Area.Left);
    EXPECT_EQ(y, monitor.Area.Top);
    EXPECT_EQ(gtk_widget_get_allocated_width(window.Widget()), width);
    EXPECT_EQ(gtk_widget_get_allocated_height(window.Widget()), height);

    // The pointer is moved to the middle first, so that the clicks and wheel turns below land on
    // the window.
    test::PointerTo(width / 2, height / 2);
    // Each key is pressed and released; only presses reach KeyPressed.
    for (unsigned keyval : {GDK_KEY_Right, GDK_KEY_Escape, GDK_KEY_Home}) test::Tap(keyval);
    for (int button : {5, 4, 5}) {  // the wheel: towards the user, away, towards
        test::Button(button, true);
        test::Button(button, false);
    }
    test::Button(3, true);
    test::Button(3, false);
    // Input arrives through the X server and the main loop, so the test waits for all three keys,
    // all three notches and at least one press before it compares them.
    ASSERT_TRUE(
        PumpUntil([&] { return client.Keys.size() == 3 && client.Wheel.size() == 3 && !client.Pressed.empty(); }));
    EXPECT_EQ(client.Keys, (std::vector<uint16_t>{key::Right, key::Escape, key::Home}));
    EXPECT_EQ(client.Wheel, (std::vector<int>{1, -1, 1}));
    EXPECT_EQ(client.Pressed, (std::vector<MouseButton>{MouseButton::Right}));

    // Hiding unmaps the window asynchronously, so the test waits for the unmap.
    window.Hide();
    EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(window.Widget()); }));
}

TEST(GtkFullScreenWindowTest, AtScaleTwoEveryDevicePixelOfTheFrameReachesTheScreen) {
    GdkDisplay* display = gdk_display_get_default();
    ASSERT_TRUE(GDK_IS_X11_DISPLAY(display));
    // From here on, every GDK unit is two device pixels each way; the scale is set back to 1 only
    // after the block, once the window has been destroyed.
    gdk_x11_display_set_window_scale(display, 2);
    {
        const MonitorArea monitor = FirstMonitor();
        ASSERT_EQ(monitor.Scale, 2);
        // The frame is made at device size, twice the monitor's GDK size each way.
        const int width = monitor.Area.Width() * 2, height = monitor.Area.Height() * 2;
        ViewClient client;
        client.Frame = CornersFrame(width, height);
        // Row 100, x 200 to 263: even columns black, odd columns white, 32 of each. Any resampling
        // between the frame and the screen would merge neighbours and change these counts.
        for (int x = 0; x < 64; ++x) client.Frame.Row(100)[200 + x] = x % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        GtkFullScreenWindow window(client, monitor, "Holiday");
        window.Show(Point{0, 0});
        // Waiting for the bottom-right device pixel shows that the whole doubled frame reached the
        // screen.
        ASSERT_TRUE(PumpUntil([&] { return test::DevicePixel(width - 1, height - 1) == 0x00FA00u; }));
        int light = 0, dark = 0;
        for (int x = 200; x < 264; ++x) {
            light += test::DevicePixel(x, 100) == 0xFFFFFFu;
            dark += test::DevicePixel(x, 100) == 0x000000u;
        }
        EXPECT_EQ(light, 32) << "every other device pixel";
        EXPECT_EQ(dark, 32);
    }
    // The scale is restored and the loop run briefly, so that later tests on this display start at
    // scale 1.
    gdk_x11_display_set_window_scale(display, 1);
    test::Pump(50);
}

TEST(PangoTextRendererTest, TextIsDrawnAtTheHeightAskedAndWrapsAtTheWidthGiven) {
    PangoTextRenderer text;
    // The arguments are the text, a height of 14 and a width limit of 1000, wide enough that this
    // short text does not wrap.
    const TextMask number = text.RenderText("7 / 120", 14, 1000);
    ASSERT_GT(number.Width, 20);
    // The mask is at least as tall as asked and at most twice that, which leaves room for the
    // line's spacing.
    EXPECT_GE(number.Height, 14);
    EXPECT_LE(number.Height, 14 * 2);
    int covered = 0;
    // A byte over 128 is a pixel more than half covered by a glyph.
    for (uint8_t c : number.Coverage) covered += c > 128;
    EXPECT_GT(covered, 30) << "the characters are drawn";
    const TextMask twice = text.RenderText("7 / 120", 28, 1000);
    // Twice the height must give more than 1.5 times the width, so the size really scales the
    // glyphs.
    EXPECT_GT(twice.Width, number.Width * 3 / 2);
    const std::string error(60, 'x');
    // Two 60-character words joined by one space; at a 300-pixel limit they cannot share a line,
    // so the mask must stay within 300 and be at least two lines tall.
    const TextMask wrapped = text.RenderText(error + " " + error, 14, 300);
    EXPECT_LE(wrapped.Width, 300);
    EXPECT_GE(wrapped.Height, 2 * number.Height) << "the long line wraps";
    // An empty string gives a mask of width 0.
    EXPECT_EQ(text.RenderText("", 14, 300).Width, 0);
}

}  // namespace
}  // namespace pagefold
