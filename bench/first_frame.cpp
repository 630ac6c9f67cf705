// Times a program from its start to its first frame on screen: starts the
// command, then watches one screen pixel (1 ms apart) until it changes, and
// prints the milliseconds taken. Its peak memory (resident set) at that
// moment goes to stderr as "peak-rss-kb N". The program is then ended with
// SIGTERM.
//
//   bench-first-frame X Y COMMAND [ARG...]
#include "bench/process_memory.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

unsigned long PixelAt(Display* display, Window root, int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: bench-first-frame X Y COMMAND [ARG...]\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("bench-first-frame: no display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const unsigned long before = PixelAt(display, root, x, y);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The program's own output is not the figure on ours, nor does what
        // it leaves running hold our output open.
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) dup2(nothing, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double elapsed = -1;
    // A first frame that never comes ends the wait after 20 s.
    const auto deadline = start + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PixelAt(display, root, x, y) != before) {
            elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "peak-rss-kb %ld\n", PeakRss(child));
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (elapsed < 0) {
        std::fprintf(stderr, "bench-first-frame: the pixel at %d,%d did not change within 20 s of starting %s\n", x, y,
                     argv[3]);
        return 1;
    }
    std::printf("%.1f\n", elapsed);
    return 0;
}
