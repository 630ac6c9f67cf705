// Mouse buttons, modifier state and keys as the album window sees them.
#pragma once

#include <cstdint>

namespace pagefold {

enum class MouseButton { Left, Right, Middle };

// Keys and buttons held, and the double-click mark of a second press.
using ShiftState = uint8_t;
inline constexpr ShiftState kShiftKey = 1 << 0;
inline constexpr ShiftState kAltKey = 1 << 1;
inline constexpr ShiftState kCtrlKey = 1 << 2;
inline constexpr ShiftState kLeftButton = 1 << 3;
inline constexpr ShiftState kRightButton = 1 << 4;
inline constexpr ShiftState kMiddleButton = 1 << 5;
inline constexpr ShiftState kDoubleClick = 1 << 6;

// The keys the album tells apart, whatever the platform calls them: Tab
// (focus cycling takes it), the keys that move through pictures, and those
// that ask for the popup menu. Every other key is `key::Other`: it still
// reaches the window, and turns a page like any key.
namespace key {
inline constexpr uint16_t Tab = 1;
inline constexpr uint16_t Space = 2;
inline constexpr uint16_t Backspace = 3;
inline constexpr uint16_t Return = 4;
inline constexpr uint16_t Escape = 5;
inline constexpr uint16_t Left = 6;
inline constexpr uint16_t Right = 7;
inline constexpr uint16_t Up = 8;
inline constexpr uint16_t Down = 9;
inline constexpr uint16_t PageUp = 10;
inline constexpr uint16_t PageDown = 11;
inline constexpr uint16_t Home = 12;
inline constexpr uint16_t End = 13;
inline constexpr uint16_t Menu = 14;  // the context-menu key
inline constexpr uint16_t F10 = 15;
inline constexpr uint16_t Shift = 16;
inline constexpr uint16_t Control = 17;
inline constexpr uint16_t Alt = 18;
inline constexpr uint16_t Other = 0xFF;
}  // namespace key

}  // namespace pagefold
