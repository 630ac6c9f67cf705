// Times the full-screen view as a user sees it: starts an album, waits for
// its first frame, middle-clicks its upper right-hand page (the closed
// book's first picture), then presses Right PRESSES times, PAUSE_MS apart,
// each through XTest. After each gesture it grabs a square in the middle of
// the screen over and over: the first grab that differs from the one before
// is the gesture's frame. One line each: "view first F" and "next N first F"
// in milliseconds from the gesture; then "peak-rss-kb K", the album's peak
// resident set over the run.
//
//   bench-viewer X Y PRESSES PAUSE_MS COMMAND [ARG...]
//   (X, Y: the album window's top-left corner on the screen)
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/process_memory.h"
#include "bench/x_screen.h"

namespace {

using pagefold::bench::Clock;
using pagefold::bench::Grab;
using pagefold::bench::Ms;
constexpr int kSquare = 256;

// Milliseconds from `act` until the square at (x, y) changes; -1 when it
// has not within 20 s.
template <typename Act>
double FirstChange(Display* display, Window root, int x, int y, Act act) {
    const std::vector<char> before = Grab(display, root, x, y, kSquare, kSquare);
    const auto from = Clock::now();
    act();
    while (Ms(from, Clock::now()) < 20000) {
        if (Grab(display, root, x, y, kSquare, kSquare) != before) return Ms(from, Clock::now());
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("usage: bench-viewer X Y PRESSES PAUSE_MS COMMAND [ARG...]\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int presses = std::atoi(argv[3]);
    const int pause = std::atoi(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("bench-viewer: no display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int middleX = DisplayWidth(display, DefaultScreen(display)) / 2 - kSquare / 2;
    const int middleY = DisplayHeight(display, DefaultScreen(display)) / 2 - kSquare / 2;
    const std::vector<char> empty = Grab(display, root, x, y, 677, 535);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    int result = 0;
    const auto started = Clock::now();
    while (Grab(display, root, x, y, 677, 535) == empty && Ms(started, Clock::now()) < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));

    XTestFakeMotionEvent(display, -1, x + 500, y + 140, CurrentTime);
    XSync(display, False);
    const double view = FirstChange(display, root, middleX, middleY, [&] {
        XTestFakeButtonEvent(display, 2, True, CurrentTime);
        XTestFakeButtonEvent(display, 2, False, CurrentTime);
        XFlush(display);
    });
    if (view < 0) {
        std::fputs("bench-viewer: the view did not appear within 20 s\n", stderr);
        result = 1;
    } else {
        std::printf("view first %.1f\n", view);
    }
    const KeyCode right = XKeysymToKeycode(display, XK_Right);
    for (int press = 1; press <= presses && result == 0; ++press) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        const double next = FirstChange(display, root, middleX, middleY, [&] {
            XTestFakeKeyEvent(display, right, True, CurrentTime);
            XTestFakeKeyEvent(display, right, False, CurrentTime);
            XFlush(display);
        });
        if (next < 0) {
            std::fputs("bench-viewer: a press changed nothing within 20 s\n", stderr);
            result = 1;
            break;
        }
        std::printf("next %d first %.1f\n", press, next);
        std::fflush(stdout);
    }
    std::printf("peak-rss-kb %ld\n", PeakRss(child));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
