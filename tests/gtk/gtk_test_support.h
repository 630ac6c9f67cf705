// The GTK platform's tests: the private display, running the main loop for a
// while, and real input through the X server's test extension.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>

namespace pagefold::test {

// Runs the main loop for `ms` milliseconds.
void Pump(int ms);
// Runs the main loop until `done` holds (true) or `ms` pass (false).
bool PumpUntil(const std::function<bool()>& done, int ms = 3000);

// Real input, as the user gives it (screen pixels, X buttons 1-3).
void PointerTo(int x, int y);
void Button(int button, bool down);
void Key(unsigned keyval, bool down);
void Tap(unsigned keyval);

// The screen's pixel at (x, y), 0xRRGGBB, in GDK's units (the desktop's:
// at a window scale of 2, one of them is two device pixels each way).
uint32_t ScreenPixel(int x, int y);
// The screen's device pixel at (x, y), 0xRRGGBB, read from the X server.
uint32_t DevicePixel(int x, int y);

}  // namespace pagefold::test
