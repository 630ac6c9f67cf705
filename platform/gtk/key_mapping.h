// GDK's key values onto the keys the album window tells apart.
#pragma once

#include <cstdint>

namespace pagefold {

// The key for a key press (`keyval` as GDK reports it, before or after
// Shift: both map alike); keys the album does not tell apart are key::Other,
// which still reaches the window (every key turns a page).
uint16_t KeyFor(unsigned keyval);

}  // namespace pagefold
