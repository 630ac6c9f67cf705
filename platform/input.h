// Mouse buttons, modifier state and key codes as the album window sees them.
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

// Virtual-key codes the window's key handler receives (the platform maps its
// own key codes onto these).
namespace vk {
inline constexpr uint16_t Back = 0x08;
inline constexpr uint16_t Tab = 0x09;
inline constexpr uint16_t Return = 0x0D;
inline constexpr uint16_t Shift = 0x10;
inline constexpr uint16_t Control = 0x11;
inline constexpr uint16_t Menu = 0x12;  // Alt
inline constexpr uint16_t Pause = 0x13;
inline constexpr uint16_t Capital = 0x14;
inline constexpr uint16_t Escape = 0x1B;
inline constexpr uint16_t Space = 0x20;
inline constexpr uint16_t Prior = 0x21;
inline constexpr uint16_t Next = 0x22;
inline constexpr uint16_t End = 0x23;
inline constexpr uint16_t Home = 0x24;
inline constexpr uint16_t Left = 0x25;
inline constexpr uint16_t Up = 0x26;
inline constexpr uint16_t Right = 0x27;
inline constexpr uint16_t Down = 0x28;
inline constexpr uint16_t Snapshot = 0x2C;
inline constexpr uint16_t Insert = 0x2D;
inline constexpr uint16_t Delete = 0x2E;
inline constexpr uint16_t Key0 = 0x30;  // '0'..'9' are 0x30..0x39
inline constexpr uint16_t KeyA = 0x41;  // 'A'..'Z' are 0x41..0x5A
inline constexpr uint16_t LWin = 0x5B;
inline constexpr uint16_t RWin = 0x5C;
inline constexpr uint16_t Apps = 0x5D;  // the context-menu key
inline constexpr uint16_t Numpad0 = 0x60;
inline constexpr uint16_t Multiply = 0x6A;
inline constexpr uint16_t Add = 0x6B;
inline constexpr uint16_t Subtract = 0x6D;
inline constexpr uint16_t Decimal = 0x6E;
inline constexpr uint16_t Divide = 0x6F;
inline constexpr uint16_t F1 = 0x70;  // F1..F24 are 0x70..0x87
inline constexpr uint16_t F10 = 0x79;
inline constexpr uint16_t NumLock = 0x90;
inline constexpr uint16_t Scroll = 0x91;
inline constexpr uint16_t Oem1 = 0xBA;  // ;:
inline constexpr uint16_t OemPlus = 0xBB;
inline constexpr uint16_t OemComma = 0xBC;
inline constexpr uint16_t OemMinus = 0xBD;
inline constexpr uint16_t OemPeriod = 0xBE;
inline constexpr uint16_t Oem2 = 0xBF;  // /?
inline constexpr uint16_t Oem3 = 0xC0;  // `~
inline constexpr uint16_t Oem4 = 0xDB;  // [{
inline constexpr uint16_t Oem5 = 0xDC;  // \|
inline constexpr uint16_t Oem6 = 0xDD;  // ]}
inline constexpr uint16_t Oem7 = 0xDE;  // '"
inline constexpr uint16_t Oem102 = 0xE2;
}  // namespace vk

}  // namespace pagefold
