/*
 * Puts the Qt backend together: a desktop shell, screen metrics, an image reader, timers and modal
 * services, all held in QtPlatform's Impl beside the QApplication. PreferX11OnWayland and
 * WaitForDisplay run before the QApplication is made, since Qt picks its platform plugin from the
 * environment when it starts. Closing the last window does not end the loop; AlbumWidget::Close
 * ends it through QCoreApplication::exit.
 */
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImageReader>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>
#include <QUrl>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/album_widget.h"
#include "platform/qt/qt_modal.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/termination_signals.h"

namespace pagefold {
namespace {

class QtShell : public Shell {
public:
    void Open(const std::string& address) override {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    }
};

class QtDesktopMetrics : public DesktopMetrics {
public:
    // Qt's origin-and-size rectangle becomes edges: a virtual geometry at (-1280, 0), 3200 wide,
    // gives left -1280 and right 1920. Without a screen, the result is an empty TRect.
    TRect VirtualDesktop() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return TRect{};
        const QRect desktop = screen->virtualGeometry();
        return TRect{desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()};
    }
    int DoubleClickTime() const override { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }
    int DoubleClickDistance() const override { return QGuiApplication::styleHints()->mouseDoubleClickDistance(); }
    uint32_t ButtonHighlightColour() const override {
        // The alpha byte is forced to full, whatever the palette's colour carries.
        return QApplication::palette().color(QPalette::Light).rgb() | 0xFF000000u;
    }
    ReferenceDevice ReferenceScreen() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return ReferenceDevice{270, 203, 1024, 768};
        const QSize pixels = screen->geometry().size();
        QSizeF millimetres = screen->physicalSize();
        // A screen that does not tell its size is taken at 96 pixels an inch.
        if (millimetres.width() < 1 || millimetres.height() < 1)
            millimetres = QSizeF(pixels.width() * 25.4 / 96, pixels.height() * 25.4 / 96);
        // Millimetres are rounded to the nearest whole; a 1920-pixel-wide screen that reports no
        // size counts as 1920 × 25.4 / 96 = 508 mm.
        return ReferenceDevice{static_cast<int>(millimetres.width() + 0.5), static_cast<int>(millimetres.height() + 0.5),
                               pixels.width(), pixels.height()};
    }
};

class QtImageReader : public ImageFileReader {
public:
    std::optional<TBitmap> ReadImageFile(const std::string& path) override {
        QImageReader reader(QString::fromLocal8Bit(path.c_str()));
        // Pictures past the bitmap limit are not read at all.
        const QSize size = reader.size();
        // The size comes from the file's header, before any decoding; an unknown size skips the
        // check. The 64-bit product keeps a large width times height from overflowing int.
        if (size.isValid() && TBitmap::RowBytesFor(size.width(), 24) * static_cast<uint64_t>(size.height()) > kMaxBitmapBytes)
            return std::nullopt;
        // Converting after a failed read gives a null image, which is caught just below.
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
        if (image.isNull()) return std::nullopt;
        TBitmap bitmap;
        try {
            // Any exception from sizing the bitmap means no picture.
            bitmap.SetSizeUnpainted(image.width(), image.height());
        } catch (const std::exception&) {
            return std::nullopt;
        }
        for (int y = 0; y < image.height(); ++y) {
            const uchar* in = image.constScanLine(y);
            uint8_t* out = bitmap.MutableRow(y);
            for (int x = 0; x < image.width(); ++x) {
                // Qt's RGB888 holds red, green, blue in byte order; each pixel is written
                // reversed, blue first, into the bitmap's row.
                out[x * 3] = in[x * 3 + 2];
                out[x * 3 + 1] = in[x * 3 + 1];
                out[x * 3 + 2] = in[x * 3];
            }
        }
        return bitmap;
    }
};

// An X server may refuse a connection for a moment while another client is
// busy with it; a few tries before Qt's one, which ends the program when it
// fails. Without any display, says so plainly.
void WaitForDisplay() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // Any platform other than xcb that is chosen explicitly is left to Qt.
    if (chosen && *chosen && std::string(chosen) != "xcb") return;
    const char* display = std::getenv("DISPLAY");
    // With no DISPLAY, only a Wayland display lets startup go on; otherwise the message goes to
    // stderr and the program exits with status 0.
    if (!display || !*display) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland && *wayland) return;
        std::fputs("pagefold: there is no display to show the album on (DISPLAY is not set)\n", stderr);
        std::exit(0);
    }
    // Up to 10 tries, 200 ms apart, about two seconds in all; each test connection is closed at
    // once.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (Display* connection = XOpenDisplay(nullptr)) {
            XCloseDisplay(connection);
            return;
        }
        ::usleep(200 * 1000);
    }
    std::fprintf(stderr, "pagefold: cannot open the display %s\n", display);
    std::exit(0);
}

}  // namespace

void PreferX11OnWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // Only when a Wayland session has no explicit platform choice; a user's QT_QPA_PLATFORM is
    // left as it is.
    if (wayland && *wayland && !(chosen && *chosen)) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

struct QtPlatform::Impl {
    // QApplication holds on to argc and argv, so they live here beside it, with argv
    // null-terminated.
    int argc = 1;
    char* argv[2];
    std::unique_ptr<QApplication> application;
    QString title;
    QtTimerService timers;
    std::unique_ptr<QtModalServices> modal;
    QtShell shell;
    QtDesktopMetrics desktop;
    QtImageReader images;
};

QtPlatform::QtPlatform(const char* programName, const std::string& title) : impl_(std::make_unique<Impl>()) {
    // The desktop's name for the program's windows (X11's WM_CLASS).
    if (!std::getenv("RESOURCE_NAME")) ::setenv("RESOURCE_NAME", title.c_str(), 1);
    WaitForDisplay();
    impl_->argv[0] = const_cast<char*>(programName);
    impl_->argv[1] = nullptr;
    impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv);
    impl_->title = QString::fromLocal8Bit(title.c_str());
    QApplication::setApplicationName(impl_->title);
    // Hiding or closing windows does not end the loop by itself; it ends through
    // QCoreApplication::exit, which AlbumWidget::Close posts.
    QApplication::setQuitOnLastWindowClosed(false);
    impl_->modal = std::make_unique<QtModalServices>(title);
    QuitLoopOnTerminationSignals();
}

QtPlatform::~QtPlatform() = default;

TimerService& QtPlatform::Timers() { return impl_->timers; }
ModalServices& QtPlatform::Modal() { return *impl_->modal; }
Shell& QtPlatform::DesktopShell() { return impl_->shell; }
const DesktopMetrics& QtPlatform::Desktop() const { return impl_->desktop; }
ImageFileReader& QtPlatform::Images() { return impl_->images; }

std::unique_ptr<WindowSurface> QtPlatform::CreateWindowSurface(WindowClient& client, int clientWidth,
                                                               int clientHeight) {
    return std::make_unique<AlbumWidget>(client, clientWidth, clientHeight, impl_->title);
}

void QtPlatform::RunLoop() { QApplication::exec(); }

}  // namespace pagefold
