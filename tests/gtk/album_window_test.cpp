// The album window on a real X server: placement, paint from the composed
// frame, raw input in client pixels (real input through XTest), keys, and a
// press that another grab takes away.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>

#include <gdk/gdkkeysyms.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictures/pixel_surface.h"
#include "platform/gtk/album_window.h"
#include "platform/gtk/desktop_zoom.h"
#include "platform/gtk/gtk_modal.h"
#include "platform/gtk/message_boxes.h"
#include "platform/input.h"
#include "tests/gtk/gtk_test_support.h"

namespace pagefold {
namespace {

using test::Button;
using test::PointerTo;
using test::Pump;
using test::PumpUntil;

// Writes colour into rows Top up to Bottom and columns Left up to Right, indexing Data() as rows
// of Width() pixels. Nothing clips the area, so it must lie inside the surface.
void Fill(PixelSurface& surface, const Rect& area, uint32_t colour) {
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) surface.Data()[y * surface.Width() + x] = colour;
}

// Turns each window callback into text or values, so a test can compare whole sequences at once.
// Moves are counted instead of logged, which keeps Events independent of how many motion events
// the server sends.
class RecordingClient : public WindowClient {
public:
    // The frame matches the fixture's 200 by 100 window. Its fill 0xFF2040C0 reads back from the
    // screen as 0x2040C0, the colour the tests compare against.
    RecordingClient() : Frame(200, 100, 0xFF2040C0u) {}
    void MousePressed(MouseButton button, Point client, ShiftState shift, int64_t) override {
        Events.push_back("press " + Name(button) + At(client) + Flags(shift));
    }
    void MouseReleased(MouseButton button, Point client, ShiftState shift) override {
        Events.push_back("release " + Name(button) + At(client) + Flags(shift));
    }
    void MouseMoved(Point client, ShiftState) override {
        LastMove = client;
        ++Moves;
    }
    void CaptureLost() override { Events.push_back("capture lost"); }
    void KeyPressed(uint16_t key, ShiftState shift) override { Keys.push_back({key, shift}); }
    void ContextMenuRequested() override { Events.push_back("context menu"); }
    void CloseRequested() override { Events.push_back("close"); }
    void Moved(Point) override {}
    void ScaleChanged(int scale) override { Scales.push_back(scale); }
    void WheelTurned(int notches) override { Wheel.push_back(notches); }
    // Records every area asked for and runs DuringPaint before answering. With Abandon set it
    // returns nullptr, which the tests use as an abandoned paint.
    const PixelSurface* PaintFrame(const Rect& area) override {
        PaintAreas.push_back(area);
        if (DuringPaint) DuringPaint();
        return Abandon ? nullptr : &Frame;
    }

    static std::string Name(MouseButton b) {
        return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
    }
    static std::string At(Point p) { return " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }
    // Only the left, right and shift flags are written. In the expected strings a press carries
    // its own button's flag and a release carries none.
    static std::string Flags(ShiftState s) {
        std::string f;
        if (s & kLeftButton) f += " L";
        if (s & kRightButton) f += " R";
        if (s & kShiftKey) f += " Shift";
        return f;
    }

    PixelSurface Frame;
    bool Abandon = false;
    std::function<void()> DuringPaint;
    std::vector<std::string> Events;
    std::vector<std::pair<uint16_t, ShiftState>> Keys;
    std::vector<Rect> PaintAreas;
    std::vector<int> Scales;
    std::vector<int> Wheel;
    Point LastMove{};
    int Moves = 0;
};

class GtkAlbumWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<GtkAlbumWindow>(client_, 200, 100, "Holiday");
        window_->Show(kAt);
        // SetUp waits until the pixel at the window's centre, screen (400, 250), shows the frame's
        // colour, so each test starts from a painted window. Clearing PaintAreas afterwards makes
        // later paint counts start from zero.
        ASSERT_TRUE(PumpUntil([&] { return test::ScreenPixel(kAt.X + 100, kAt.Y + 50) == 0x2040C0; }))
            << "the window shows its composed frame";
        client_.PaintAreas.clear();
    }
    void TearDown() override {
        // Releases the left button in case a test ended holding it, before the window goes.
        // Pump(50) then lets the loop handle what the destruction leaves.
        Button(1, false);
        window_.reset();
        Pump(50);
    }
    static constexpr Point kAt{300, 200};
    RecordingClient client_;
    std::unique_ptr<GtkAlbumWindow> window_;
};

TEST_F(GtkAlbumWindowTest, IsUndecoratedFixedAndPlacedWhereAsked) {
    GtkWindow* gtk = GTK_WINDOW(window_->Widget());
    EXPECT_FALSE(gtk_window_get_decorated(gtk));
    EXPECT_FALSE(gtk_window_get_resizable(gtk));
    EXPECT_STREQ(gtk_window_get_title(gtk), "Holiday");
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window_->Widget()), &x, &y);
    EXPECT_EQ((Point{x, y}), kAt);
    EXPECT_EQ(gtk_widget_get_allocated_width(window_->Widget()), 200);
    EXPECT_EQ(gtk_widget_get_allocated_height(window_->Widget()), 100);
    // The move goes through the X server, so the origin is polled until it arrives rather than
    // read once.
    window_->MoveTo(Point{320, 210});
    ASSERT_TRUE(PumpUntil([&] {
        gdk_window_get_origin(gtk_widget_get_window(window_->Widget()), &x, &y);
        return x == 320 && y == 210;
    }));
}

TEST_F(GtkAlbumWindowTest, PaintsOnlyTheMarkedAreaFromTheComposedFrame) {
    Fill(client_.Frame, Rect{10, 10, 30, 20}, 0xFFFF0000u);
    Fill(client_.Frame, Rect{100, 10, 120, 20}, 0xFF00FF00u);  // changed, but not marked
    window_->Invalidate(Rect{10, 10, 30, 20});
    // PaintNow asks PaintFrame once, for exactly the marked area, before it returns.
    window_->PaintNow();
    ASSERT_EQ(client_.PaintAreas.size(), 1u);
    EXPECT_EQ(client_.PaintAreas[0], (Rect{10, 10, 30, 20}));
    Pump(50);
    // Screen (315, 215) is client (15, 15), inside the marked area.
    EXPECT_EQ(test::ScreenPixel(kAt.X + 15, kAt.Y + 15), 0xFF0000u);
    EXPECT_EQ(test::ScreenPixel(kAt.X + 110, kAt.Y + 15), 0x2040C0u) << "an unmarked area is not painted";
    EXPECT_EQ(client_.PaintAreas.size(), 1u) << "PaintNow took the pending area: no second paint";

    // The marked area paints from the loop too; an abandoned paint leaves
    // the screen as it was.
    client_.Abandon = true;
    // With Abandon set, PaintFrame returns nullptr. The second entry in PaintAreas proves the loop
    // painted, yet the old blue stays on screen.
    window_->Invalidate(Rect{100, 10, 120, 20});
    ASSERT_TRUE(PumpUntil([&] { return client_.PaintAreas.size() == 2; }));
    Pump(50);
    EXPECT_EQ(test::ScreenPixel(kAt.X + 110, kAt.Y + 15), 0x2040C0u);
    client_.Abandon = false;
    // After an abandoned paint the test marks the area again before it expects the green to show.
    window_->Invalidate(Rect{100, 10, 120, 20});
    ASSERT_TRUE(PumpUntil([&] { return test::ScreenPixel(kAt.X + 110, kAt.Y + 15) == 0x00FF00u; }));
}

TEST_F(GtkAlbumWindowTest, MouseInputArrivesInClientPixelsOnceAPress) {
    PointerTo(kAt.X + 20, kAt.Y + 30);
    // Screen (320, 230) minus the origin (300, 200) gives client (20, 30).
    EXPECT_EQ(client_.LastMove, (Point{20, 30}));
    // A quick double click: two presses, not GDK's extra double-click event.
    for (int i = 0; i < 2; ++i) {
        Button(1, true);
        Button(1, false);
    }
    Button(3, true);
    Button(3, false);
    // Exactly two left presses show that a double click adds no third press.
    EXPECT_EQ(client_.Events,
              (std::vector<std::string>{"press left (20,30) L", "release left (20,30)", "press left (20,30) L",
                                        "release left (20,30)", "press right (20,30) R", "release right (20,30)"}));
}

TEST_F(GtkAlbumWindowTest, LeftPressFollowsThePointerOutsideOtherButtonsDoNot) {
    PointerTo(kAt.X + 20, kAt.Y + 30);
    Button(1, true);
    PointerTo(kAt.X + 250, kAt.Y + 150);  // outside the window
    // Screen (550, 350) is client (250, 150), outside the 200 by 100 window. It is still reported
    // because the left button is held.
    EXPECT_EQ(client_.LastMove, (Point{250, 150}));
    Button(1, false);
    // A right press released over another place than the window: no release.
    PointerTo(kAt.X + 20, kAt.Y + 30);
    Button(3, true);
    const int moves = client_.Moves;
    PointerTo(kAt.X + 260, kAt.Y + 160);
    EXPECT_EQ(client_.Moves, moves) << "no move outside without the left button";
    Button(3, false);
    // The right release at client (260, 160) is outside the window and does not appear.
    EXPECT_EQ(client_.Events,
              (std::vector<std::string>{"press left (20,30) L", "release left (250,150)", "press right (20,30) R"}));
}

TEST_F(GtkAlbumWindowTest, AGrabThatTakesThePointerEndsTheLeftPressAsCaptureLost) {
    PointerTo(kAt.X + 20, kAt.Y + 30);
    Button(1, true);
    // A menu of the program takes the pointer, as a box or another
    // program's grab would.
    GtkWidget* menu = BuildPopupMenu({MenuEntry{"&Close"}});
    GdkRectangle at{0, 0, 1, 1};
    // The menu is anchored to a 1 by 1 rectangle at the window's top-left corner. Popping it up
    // makes it take the pointer while the left button is down.
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(window_->Widget()), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    // Polls until "capture lost" is the last event recorded.
    ASSERT_TRUE(PumpUntil([&] { return !client_.Events.empty() && client_.Events.back() == "capture lost"; }));
    gtk_menu_popdown(GTK_MENU(menu));
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    // The release comes after the menu is gone and must add nothing to Events.
    Button(1, false);
    Pump(50);
    EXPECT_EQ(client_.Events, (std::vector<std::string>{"press left (20,30) L", "capture lost"}))
        << "the release of a lost press does not reach the window";
}

TEST_F(GtkAlbumWindowTest, EveryKeyReachesTheWindowAndTheMenuKeysAskForTheMenu) {
    gtk_window_present(GTK_WINDOW(window_->Widget()));
    PointerTo(kAt.X + 20, kAt.Y + 30);
    // Keys reach only the active window, so the test waits until the window is active before
    // tapping.
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(window_->Widget())); }));
    test::Tap(GDK_KEY_Tab);
    test::Key(GDK_KEY_Shift_L, true);
    test::Tap(GDK_KEY_Tab);
    test::Tap(GDK_KEY_F10);
    test::Key(GDK_KEY_Shift_L, false);
    test::Tap(GDK_KEY_Right);
    using K = std::pair<uint16_t, ShiftState>;
    // Shift's own press arrives with an empty shift state, and the keys after it carry kShiftKey
    // until it is released. Shift's release does not appear in the list.
    EXPECT_EQ(
        client_.Keys,
        (std::vector<K>{{key::Tab, 0}, {key::Shift, 0}, {key::Tab, kShiftKey}, {key::F10, kShiftKey}, {key::Right, 0}}))
        << "Tab and Shift+Tab reach the window, which applies the focus rule itself";
    // Shift+F10 is recorded as a key and also asks for the context menu.
    EXPECT_EQ(client_.Events, std::vector<std::string>{"context menu"}) << "Shift+F10";
}

TEST_F(GtkAlbumWindowTest, AnErrorFoundWhilePaintingIsReportedRightAfterThePaintOnce) {
    GtkModalServices modal("Holiday");
    // The hook lambdas capture nothing, so the state they share lives in statics. Resetting it
    // here keeps a repeated run clean.
    static bool painting, openedWhilePainting;
    static int opened;
    painting = openedWhilePainting = false;
    opened = 0;
    client_.Abandon = true;
    // The window reports a picture's failure at the first paint that needs
    // it, and only then.
    bool reported = false;
    // Only the first paint reports. Setting reported stops later paints from reporting again.
    client_.DuringPaint = [&] {
        if (reported) return;
        reported = true;
        painting = true;
        modal.ErrorReport("JPEG error #42.");
        painting = false;
    };
    // Each shown box is counted and notes whether a paint was running. An OK response is queued on
    // idle, so the modal run ends without input.
    OnModalShown = [](GtkWidget* box) {
        ++opened;
        openedWhilePainting = openedWhilePainting || painting;
        g_idle_add(
            +[](gpointer b) -> gboolean {
                gtk_dialog_response(GTK_DIALOG(b), GTK_RESPONSE_OK);
                return G_SOURCE_REMOVE;
            },
            box);
    };
    window_->Invalidate(Rect{0, 0, 50, 50});
    window_->PaintNow();
    // Right after PaintNow no box has opened, so the report waits until after the paint.
    EXPECT_EQ(opened, 0) << "no box inside the paint";
    EXPECT_TRUE(PumpUntil([] { return opened == 1; }));
    // With DuringPaint cleared, pumping 100 more shows that no second box follows.
    client_.DuringPaint = nullptr;
    Pump(100);
    OnModalShown = nullptr;
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openedWhilePainting);
}

TEST_F(GtkAlbumWindowTest, TheDesktopsCloseRequestGoesToTheWindow) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // The event holds a reference to the window, which gdk_event_free drops, hence the
    // g_object_ref.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window_->Widget())));
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_EQ(client_.Events, std::vector<std::string>{"close"});
    EXPECT_TRUE(gtk_widget_get_visible(window_->Widget())) << "the window closes itself, through Close()";
}

// A desktop at 200 %: the window keeps its size in the desktop's units and
// shows the frame's device pixels one for one, so detail finer than a
// window pixel reaches the screen.
TEST(GtkAlbumWindowScaleTest, AtScaleTwoTheFramesDevicePixelsReachTheScreenOneForOne) {
    GdkDisplay* display = gdk_display_get_default();
    ASSERT_TRUE(GDK_IS_X11_DISPLAY(display));
    // Sets the X display scale to 2. The scale is reset after the block, so later tests see scale
    // 1.
    gdk_x11_display_set_window_scale(display, 2);
    RecordingClient client;
    // A 400 by 200 frame fills the 200 by 100 window at scale 2. Each pixel is white when x + y is
    // odd and black otherwise.
    client.Frame = PixelSurface(400, 200, 0xFF2040C0u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) client.Frame.Row(y)[x] = ((x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    {
        GtkAlbumWindow window(client, 200, 100, "Holiday");
        window.Show(Point{150, 100});  // in the desktop's units: device pixel (300, 200)
        // Device (401, 250) is frame pixel (101, 50), and 151 is odd, so the pixel is white.
        EXPECT_TRUE(PumpUntil([&] { return test::DevicePixel(300 + 101, 200 + 50) == 0xFFFFFFu; }));
        EXPECT_EQ(gtk_widget_get_allocated_width(window.Widget()), 200);
        EXPECT_EQ(gtk_widget_get_scale_factor(window.Widget()), 2);
        int light = 0, dark = 0;
        // Device pixels 400 through 439 on row 250 alternate in colour, giving 20 light and 20
        // dark. Any scaling of the frame would blur or double them.
        for (int x = 300 + 100; x < 300 + 140; ++x) {
            const uint32_t pixel = test::DevicePixel(x, 200 + 50);
            light += pixel == 0xFFFFFFu;
            dark += pixel == 0x000000u;
        }
        EXPECT_EQ(light, 20) << "every other device pixel";
        EXPECT_EQ(dark, 20);
    }
    gdk_x11_display_set_window_scale(display, 1);
    Pump(50);
}

TEST(DesktopZoomTest, TheAlbumFollowsAFractionalDesktopsFontScaleInQuarterSteps) {
    struct Case {
        double dpi;
        int windowScale;
        double zoom;
    };
    // From the table: 96 dpi gives 1.0, 120 gives 1.25, 150 gives 1.5, 400 gives 3.0, and values
    // below 96 stay at 1.0. At window scale 2, both 192 and 144 give 1.0.
    for (const Case& c : {Case{96, 1, 1.0}, Case{-1.0 / 1024, 1, 1.0}, Case{72, 1, 1.0}, Case{120, 1, 1.25},
                          Case{144, 1, 1.5}, Case{168, 1, 1.75}, Case{150, 1, 1.5}, Case{192, 1, 2.0},
                          Case{400, 1, 3.0}, Case{192, 2, 1.0}, Case{144, 2, 1.0}})
        EXPECT_EQ(ZoomForFontScale(c.dpi, c.windowScale), c.zoom) << c.dpi << " dpi at window scale " << c.windowScale;
}

TEST(DesktopZoomTest, AtOneAndAHalfTheWindowIsThatMuchLargerSharpAndTakesInputInItsOwnUnits) {
    SetDesktopZoom(1.5);
    // At zoom 1.5 the frame is composed at twice the window's units, so a 200 by 100 window needs
    // a 400 by 200 frame.
    ASSERT_EQ(ComposingScale(), 2);
    RecordingClient client;
    // Composed at scale 2: left half red, right half blue.
    client.Frame = PixelSurface(400, 200, PackColour(220, 20, 20));
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x) client.Frame.Row(y)[x] = PackColour(20, 20, 220);
    {
        GtkAlbumWindow window(client, 200, 100, "Holiday");
        // Album units (100, 100) times 1.5 give screen (150, 150).
        window.Show(Point{100, 100});  // screen pixel (150, 150)
        // 0xDC1414 is PackColour(220, 20, 20) as read from the screen.
        ASSERT_TRUE(PumpUntil([&] { return test::DevicePixel(150 + 5, 150 + 5) == 0xDC1414u; }));
        // (445, 295) lies in the right half of the 300 by 150 window.
        EXPECT_EQ(test::DevicePixel(150 + 295, 150 + 145), 0x1414DCu);
        // 200 by 100 times 1.5 gives 300 by 150.
        EXPECT_EQ(gtk_widget_get_allocated_width(window.Widget()), 300);
        EXPECT_EQ(gtk_widget_get_allocated_height(window.Widget()), 150);
        int x = -1, y = -1;
        gdk_window_get_origin(gtk_widget_get_window(window.Widget()), &x, &y);
        EXPECT_EQ(x, 150);
        EXPECT_EQ(y, 150);
        // A click at screen pixel (150 + 150, 150 + 75) is the window's (100, 50).
        test::PointerTo(150 + 150, 150 + 75);
        test::Button(1, true);
        test::Button(1, false);
        ASSERT_TRUE(PumpUntil([&] { return client.Events.size() >= 2; }));
        EXPECT_EQ(client.Events[0], "press left (100,50) L");
        // A move asked in the album's units lands at 1.5 times that.
        window.MoveTo(Point{200, 40});
        EXPECT_TRUE(PumpUntil([&] {
            gdk_window_get_origin(gtk_widget_get_window(window.Widget()), &x, &y);
            return x == 300 && y == 60;
        }));
    }
    // Restores zoom 1.0 so later tests see the unzoomed desktop.
    SetDesktopZoom(1.0);
    Pump(50);
}

}  // namespace
}  // namespace pagefold
