#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/trace.h"
#include "platform/gtk/album_window.h"
#include "platform/gtk/desktop_zoom.h"
#include "platform/gtk/full_screen_window.h"
#include "platform/gtk/gtk_modal.h"
#include "platform/gtk/gtk_timers.h"
#include "platform/gtk/image_reader.h"
#include "platform/gtk/modal_loop.h"
#include "platform/gtk/text_rendering.h"

namespace pagefold {
namespace {

GdkMonitor* MainMonitor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

int Setting(const char* name, int fallback) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return fallback;
    gint value = fallback;
    g_object_get(settings, name, &value, nullptr);
    return value;
}

class GtkDesktopMetrics : public DesktopMetrics {
public:
    Rect VirtualDesktop() const override {
        // The rectangle spanning every monitor.
        GdkDisplay* display = gdk_display_get_default();
        Rect desktop{};
        for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
            GdkRectangle r;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
            // In the album's units: screen pixels less a fractional desktop's zoom.
            const Rect monitor{FromScreen(r.x), FromScreen(r.y), FromScreen(r.x + r.width), FromScreen(r.y + r.height)};
            if (desktop.IsEmpty()) {
                desktop = monitor;
            } else {
                desktop = Rect{std::min(desktop.Left, monitor.Left), std::min(desktop.Top, monitor.Top),
                               std::max(desktop.Right, monitor.Right), std::max(desktop.Bottom, monitor.Bottom)};
            }
        }
        return desktop;
    }
    int DoubleClickTime() const override { return Setting("gtk-double-click-time", 400); }
    int DoubleClickDistance() const override { return Setting("gtk-double-click-distance", 5); }
    // The window's own colour never shows (its background page covers it);
    // GTK has no button-highlight colour to ask for, and white is what that
    // colour is on almost every theme.
    uint32_t ButtonHighlightColour() const override { return 0xFFFFFFFFu; }
    ReferenceDevice ReferenceScreen() const override {
        GdkMonitor* monitor = MainMonitor();
        if (!monitor) return ReferenceDevice{270, 203, 1024, 768};
        GdkRectangle pixels;
        gdk_monitor_get_geometry(monitor, &pixels);
        int width = gdk_monitor_get_width_mm(monitor), height = gdk_monitor_get_height_mm(monitor);
        // A screen that does not tell its size is taken at 96 pixels an inch.
        if (width < 1 || height < 1) {
            width = static_cast<int>(std::lround(pixels.width * 25.4 / 96));
            height = static_cast<int>(std::lround(pixels.height * 25.4 / 96));
        }
        return ReferenceDevice{width, height, pixels.width, pixels.height};
    }
    // GDK's scale for the monitor the album starts on (GDK_SCALE, or the
    // desktop's own setting).
    int DeviceScale() const override {
        if (DesktopZoom() > 1.0) return ComposingScale();
        GdkMonitor* monitor = MainMonitor();
        return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    }
    MonitorArea MonitorAt(Point screen) const override {
        GdkDisplay* display = gdk_display_get_default();
        const Point at = ToScreen(screen);
        GdkMonitor* monitor = display ? gdk_display_get_monitor_at_point(display, at.X, at.Y) : nullptr;
        if (!monitor) monitor = MainMonitor();
        if (!monitor) return MonitorArea{VirtualDesktop(), 1};
        GdkRectangle r;
        gdk_monitor_get_geometry(monitor, &r);
        const Rect area{FromScreen(r.x), FromScreen(r.y), FromScreen(r.x + r.width), FromScreen(r.y + r.height)};
        if (DesktopZoom() > 1.0) return MonitorArea{area, ComposingScale()};
        return MonitorArea{area, std::max(1, gdk_monitor_get_scale_factor(monitor))};
    }
    // $HOME, else the user's entry in the system's user database.
    std::string HomeFolder() const override {
        const gchar* home = g_get_home_dir();
        return home ? home : "";
    }
};

GMainLoop* gMainLoop = nullptr;
// The window asked to close, perhaps before the loop ran.
bool gCloseRequested = false;

}  // namespace

struct GtkPlatform::Impl {
    std::string title;
    GtkTimerService timers;
    std::unique_ptr<GtkModalServices> modal;
    GtkDesktopMetrics desktop;
    PixbufImageReader images;
    PangoTextRenderer text;
    GMainLoop* loop = nullptr;
};

std::unique_ptr<GtkPlatform> GtkPlatform::Open(const std::string& title, std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        error = "there is no display to show the album on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // The program's name for the desktop (X11's WM_CLASS, Wayland's app
    // id): every album is pagefold; the album's own name is its title.
    g_set_prgname("pagefold");
    g_set_application_name(title.c_str());
    // X11 (XWayland on a Wayland session) first: the album window places and
    // moves itself, which Wayland forbids. Wayland where there is no X.
    gdk_set_allowed_backends("x11,*");
    // The album draws with cairo alone. Without this GDK probes OpenGL for
    // its visuals at start, which on Mesa loads the GL driver and LLVM: about
    // 55 MB more memory and tens of milliseconds before the first frame, for
    // nothing. A user's own setting stands.
    g_setenv("GDK_GL", "disable", FALSE);
    // A busy X server may refuse a connection for a moment: a few tries.
    bool connected = false;
    for (int attempt = 0; attempt < 10 && !connected; ++attempt) {
        connected = gtk_init_check(nullptr, nullptr);
        if (!connected) ::usleep(200 * 1000);
    }
    if (!connected) {
        error = std::string("cannot open the display ") + (display && *display ? display : wayland);
        return nullptr;
    }
    // A desktop at a fractional scale on X11 shows it by its fonts alone:
    // the album follows the font scale.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
        gint dpi = -1;
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &dpi, nullptr);
        GdkMonitor* monitor = MainMonitor();
        const int windowScale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
        SetDesktopZoom(ZoomForFontScale(dpi / 1024.0, windowScale));
        if (DesktopZoom() > 1.0)
            Trace(TraceTopic::Window, "fonts at %.0f dpi: the album is %.2f times larger, composed at scale %d",
                  dpi / 1024.0, DesktopZoom(), ComposingScale());
    }
    return std::unique_ptr<GtkPlatform>(new GtkPlatform(title));
}

GtkPlatform::GtkPlatform(const std::string& title) : impl_(std::make_unique<Impl>()) {
    impl_->title = title;
    impl_->modal = std::make_unique<GtkModalServices>(title);
    impl_->loop = g_main_loop_new(nullptr, FALSE);
    gMainLoop = impl_->loop;
    EndLoopsOnTerminationSignals();
}

GtkPlatform::~GtkPlatform() {
    if (gMainLoop == impl_->loop) gMainLoop = nullptr;
    g_main_loop_unref(impl_->loop);
}

TimerService& GtkPlatform::Timers() { return impl_->timers; }
ModalServices& GtkPlatform::Modal() { return *impl_->modal; }
const DesktopMetrics& GtkPlatform::Desktop() const { return impl_->desktop; }
ImageFileReader& GtkPlatform::Images() { return impl_->images; }
TextRenderer& GtkPlatform::Text() { return impl_->text; }

std::unique_ptr<WindowSurface> GtkPlatform::CreateFullScreenSurface(WindowClient& client, const MonitorArea& monitor) {
    return std::make_unique<GtkFullScreenWindow>(client, monitor, impl_->title);
}

std::unique_ptr<WindowSurface> GtkPlatform::CreateWindowSurface(WindowClient& client, int clientWidth,
                                                                int clientHeight) {
    auto window = std::make_unique<GtkAlbumWindow>(client, clientWidth, clientHeight, impl_->title);
    window->OnClose = [] {
        gCloseRequested = true;
        if (gMainLoop) g_main_loop_quit(gMainLoop);
    };
    return window;
}

void GtkPlatform::PostToMainThread(std::function<void()> task) {
    // GLib's default context takes sources from any thread; at idle
    // priority the task waits for input, repaints (and their flush to the
    // display) and ticks.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkPlatform::RunLoop() {
    if (!gCloseRequested) pagefold::RunLoop(impl_->loop);
}

}  // namespace pagefold
