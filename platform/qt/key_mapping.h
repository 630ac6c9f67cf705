// Qt's key codes onto the virtual-key codes the album window's handlers see.
#pragma once

#include <cstdint>

#include <Qt>

namespace pagefold {

// The virtual-key code for a key press; keys without a code of their own get
// 0xFF, which still reaches the window (every key turns a page).
uint16_t VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace pagefold
