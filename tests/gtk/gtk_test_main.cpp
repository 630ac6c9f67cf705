// The GTK platform's tests run on the private Xvfb that the CTest fixture
// started; its display number is in the file PAGEFOLD_XVFB_STATE names.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/gtk/gtk_test_support.h"

namespace pagefold::test {

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {}
        g_usleep(1000);
    }
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {}
        if (done()) return true;
        g_usleep(1000);
    }
    return done();
}

namespace {
Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }
}  // namespace

void PointerTo(int x, int y) {
    XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
    XSync(XDisplay(), False);
    Pump(30);
}

void Button(int button, bool down) {
    XTestFakeButtonEvent(XDisplay(), static_cast<unsigned>(button), down, CurrentTime);
    XSync(XDisplay(), False);
    Pump(30);
}

void Key(unsigned keyval, bool down) {
    const KeyCode code = XKeysymToKeycode(XDisplay(), keyval);
    XTestFakeKeyEvent(XDisplay(), code, down, CurrentTime);
    XSync(XDisplay(), False);
    Pump(30);
}

void Tap(unsigned keyval) {
    Key(keyval, true);
    Key(keyval, false);
}

uint32_t ScreenPixel(int x, int y) {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, x, y, 1, 1);
    if (!shot) return 0xFFFFFFFFu;
    const guchar* p = gdk_pixbuf_read_pixels(shot);
    const uint32_t colour = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    g_object_unref(shot);
    return colour;
}

uint32_t DevicePixel(int x, int y) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    const uint32_t colour = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return colour;
}

}  // namespace pagefold::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A death test's child starts the program again: it finds the display
    // the same way.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Listing the tests (as the build does) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (const char* state = std::getenv("PAGEFOLD_XVFB_STATE")) {
        std::ifstream in(state);
        std::string display;
        if (!(in >> display)) {
            std::fprintf(stderr, "no X server: %s is empty (did the xvfb_start fixture run?)\n", state);
            return 1;
        }
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    ::unsetenv("WAYLAND_DISPLAY");
    // A test machine has no session bus: GTK keeps the file chooser's
    // settings in memory and looks for no accessibility bus.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    gdk_set_allowed_backends("x11");
    // A critical or a warning from the toolkit is a fault of ours (a widget
    // used after it went, a wrong argument): it fails the test it happens in.
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "GdkPixbuf"})
        g_log_set_handler(
            domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
            +[](const gchar* logDomain, GLogLevelFlags, const gchar* message, gpointer) {
                ADD_FAILURE() << logDomain << ": " << message;
            },
            nullptr);
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open the display %s\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    return RUN_ALL_TESTS();
}
