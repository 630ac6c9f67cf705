// GDK's key values onto the virtual-key codes the album window's handlers see.
#pragma once

#include <cstdint>

namespace pagefold {

// The virtual-key code for a key press (`keyval` as GDK reports it, before
// or after Shift: both map alike); keys without a code of their own get 0xFF,
// which still reaches the window (every key turns a page).
uint16_t VirtualKeyFor(unsigned keyval);

}  // namespace pagefold
