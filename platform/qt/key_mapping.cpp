/*
 * Turns a Qt key code and its modifiers into the album's virtual-key code. Ranges are tried first:
 * keypad digits, letters, digits and F1 to F24 are each an offset from one base. Keypad operators
 * come next, then a fixed table, and anything left gives 0xFF, the same value as key::Other in
 * input.h.
 */
#include "platform/qt/key_mapping.h"

#include <unordered_map>

#include "platform/input.h"

namespace pagefold {

uint16_t VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Checked before the plain digit range, so keypad 5 (Key_0 + 5 with KeypadModifier) gives
    // Numpad0 + 5 rather than Key0 + 5.
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint16_t>(vk::Numpad0 + (qtKey - Qt::Key_0));
    // The offsets hold because Qt numbers Key_A to Key_Z consecutively; Key_C gives KeyA + 2.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(vk::KeyA + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint16_t>(vk::Key0 + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<uint16_t>(vk::F1 + (qtKey - Qt::Key_F1));
    // Only with the keypad modifier do + - . / * take the numpad codes; the same characters from
    // the main keys fall through to the table.
    if (keypad) {
        switch (qtKey) {
            case Qt::Key_Plus: return vk::Add;
            case Qt::Key_Minus: return vk::Subtract;
            case Qt::Key_Period: return vk::Decimal;
            case Qt::Key_Slash: return vk::Divide;
            case Qt::Key_Asterisk: return vk::Multiply;
            default: break;
        }
    }

    // Built once, on the first call. Both characters of one physical key share a code, since Qt
    // reports the character produced: ';' and ':' both give Oem1, Backtab (Shift+Tab) gives Tab,
    // and keypad Enter joins Return.
    static const std::unordered_map<int, uint16_t> kKeys = {
        {Qt::Key_Backspace, vk::Back},   {Qt::Key_Tab, vk::Tab},          {Qt::Key_Backtab, vk::Tab},
        {Qt::Key_Return, vk::Return},    {Qt::Key_Enter, vk::Return},     {Qt::Key_Shift, vk::Shift},
        {Qt::Key_Control, vk::Control},  {Qt::Key_Alt, vk::Menu},         {Qt::Key_AltGr, vk::Menu},
        {Qt::Key_Pause, vk::Pause},      {Qt::Key_CapsLock, vk::Capital}, {Qt::Key_Escape, vk::Escape},
        {Qt::Key_Space, vk::Space},      {Qt::Key_PageUp, vk::Prior},     {Qt::Key_PageDown, vk::Next},
        {Qt::Key_End, vk::End},          {Qt::Key_Home, vk::Home},        {Qt::Key_Left, vk::Left},
        {Qt::Key_Up, vk::Up},            {Qt::Key_Right, vk::Right},      {Qt::Key_Down, vk::Down},
        {Qt::Key_Print, vk::Snapshot},   {Qt::Key_Insert, vk::Insert},    {Qt::Key_Delete, vk::Delete},
        {Qt::Key_Meta, vk::LWin},        {Qt::Key_Super_L, vk::LWin},     {Qt::Key_Super_R, vk::RWin},
        {Qt::Key_Menu, vk::Apps},        {Qt::Key_NumLock, vk::NumLock},  {Qt::Key_ScrollLock, vk::Scroll},
        {Qt::Key_Semicolon, vk::Oem1},   {Qt::Key_Colon, vk::Oem1},       {Qt::Key_Equal, vk::OemPlus},
        {Qt::Key_Plus, vk::OemPlus},     {Qt::Key_Comma, vk::OemComma},   {Qt::Key_Less, vk::OemComma},
        {Qt::Key_Minus, vk::OemMinus},   {Qt::Key_Underscore, vk::OemMinus}, {Qt::Key_Period, vk::OemPeriod},
        {Qt::Key_Greater, vk::OemPeriod}, {Qt::Key_Slash, vk::Oem2},      {Qt::Key_Question, vk::Oem2},
        {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_QuoteLeft, vk::Oem3},
        {Qt::Key_AsciiTilde, vk::Oem3},  {Qt::Key_BracketLeft, vk::Oem4}, {Qt::Key_BraceLeft, vk::Oem4},
        {Qt::Key_Backslash, vk::Oem5},   {Qt::Key_Bar, vk::Oem5},         {Qt::Key_BracketRight, vk::Oem6},
        {Qt::Key_BraceRight, vk::Oem6},  {Qt::Key_Apostrophe, vk::Oem7},  {Qt::Key_QuoteDbl, vk::Oem7},
    };
    const auto it = kKeys.find(qtKey);
    return it != kKeys.end() ? it->second : 0xFF;
}

}  // namespace pagefold
