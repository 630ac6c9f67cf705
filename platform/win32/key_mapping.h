// Windows' virtual-key codes as the album window's keys.
#pragma once

#include <cstdint>

namespace pagefold {

uint16_t KeyFor(unsigned virtualKey);

}  // namespace pagefold
