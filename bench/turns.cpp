// Times page turns as a user sees them: starts an album, waits for its
// first frame, then clicks the book TURNS times, PAUSE_MS apart as a person
// would, each click through XTest. After each click it grabs the window's
// pixels from the X server over and over: the first grab that differs from
// the one before the click is the turn's first frame, the last grab that
// differs from its predecessor (before 400 ms without change) its last. One
// line a turn: "turn N first F last L" in milliseconds from the click; then
// "peak-rss-kb K", the album's peak resident set over the run.
//
//   bench-turns X Y TURNS PAUSE_MS COMMAND [ARG...]
//   (X, Y: the window's top-left corner on the screen)
#include <X11/extensions/XTest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_memory.h"
#include "bench/x_screen.h"

namespace {

using pagefold::bench::Clock;
using pagefold::bench::Ms;
constexpr int kWidth = 677;
constexpr int kHeight = 535;

std::vector<char> Grab(Display* display, Window root, int x, int y) {
    return pagefold::bench::Grab(display, root, x, y, kWidth, kHeight);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("usage: bench-turns X Y TURNS PAUSE_MS COMMAND [ARG...]\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int turns = std::atoi(argv[3]);
    const int pause = std::atoi(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("bench-turns: no display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const std::vector<char> empty = Grab(display, root, x, y);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    int result = 0;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "bench-turns: %s\n", what);
        result = 1;
    };
    // The window's first frame, within 20 s.
    const auto started = Clock::now();
    std::vector<char> shown = empty;
    while (shown == empty && Ms(started, Clock::now()) < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        shown = Grab(display, root, x, y);
    }
    if (shown == empty) fail("the album window did not appear within 20 s");

    for (int turn = 1; turn <= turns && result == 0; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        const std::vector<char> before = Grab(display, root, x, y);
        XTestFakeMotionEvent(display, -1, x + 500, y + 300, CurrentTime);
        XSync(display, False);
        const auto clicked = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        double first = -1, last = -1;
        std::vector<char> previous = before;
        auto changed = clicked;
        // Watched until 400 ms pass without a change, at most 20 s.
        while (Ms(changed, Clock::now()) < 400 && Ms(clicked, Clock::now()) < 20000) {
            std::vector<char> now = Grab(display, root, x, y);
            const auto at = Clock::now();
            if (now != previous) {
                if (first < 0) first = Ms(clicked, at);
                last = Ms(clicked, at);
                changed = at;
                previous = std::move(now);
            } else if (first < 0) {
                changed = at;  // still waiting for the first frame
            }
        }
        if (first < 0) {
            fail("a click changed nothing on the screen within 20 s");
            break;
        }
        std::printf("turn %d first %.1f last %.1f\n", turn, first, last);
        std::fflush(stdout);
    }
    std::printf("peak-rss-kb %ld\n", PeakRss(child));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
