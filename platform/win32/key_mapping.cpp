/*
 * Translates a Windows virtual-key code into the album's key values with one switch and no state.
 * The generic and the left and right codes of Shift, Control and Alt each fold into a single key,
 * so callers cannot tell the sides apart. Every code not listed, letters and digits included,
 * comes back as key::Other.
 */
#include "platform/win32/key_mapping.h"

#include <windows.h>

#include "platform/input.h"

namespace pagefold {

uint16_t KeyFor(unsigned virtualKey) {
    switch (virtualKey) {
        case VK_TAB: return key::Tab;
        case VK_SPACE: return key::Space;
        case VK_BACK: return key::Backspace;
        case VK_RETURN: return key::Return;
        case VK_ESCAPE: return key::Escape;
        case VK_LEFT: return key::Left;
        case VK_RIGHT: return key::Right;
        case VK_UP: return key::Up;
        case VK_DOWN: return key::Down;
        case VK_PRIOR: return key::PageUp;
        case VK_NEXT: return key::PageDown;
        case VK_HOME: return key::Home;
        case VK_END: return key::End;
        case VK_APPS: return key::Menu;
        case VK_F10: return key::F10;
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT: return key::Shift;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL: return key::Control;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU: return key::Alt;
        default: return key::Other;
    }
}

}  // namespace pagefold
