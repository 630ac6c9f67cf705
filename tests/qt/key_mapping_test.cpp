// Qt's key codes onto the window's virtual-key codes.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/qt/key_mapping.h"

namespace pagefold {
namespace {

// Letters and digits give their ASCII upper-case codes whatever the modifiers. The keypad modifier
// changes 7, plus, minus and Enter into their keypad codes, Backtab gives Tab, and F24 gives 0x87.
// A key with no mapping, such as VolumeUp, gives 0xFF.
TEST(KeyMappingTest, QtKeysMapToVirtualKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        uint16_t expected;
    };
    const Case cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, vk::Tab},
        {Qt::Key_Backtab, Qt::ShiftModifier, vk::Tab},
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_Z, Qt::ControlModifier, 0x5A},
        {Qt::Key_0, Qt::NoModifier, 0x30},
        {Qt::Key_7, Qt::KeypadModifier, vk::Numpad0 + 7},
        {Qt::Key_F1, Qt::NoModifier, vk::F1},
        {Qt::Key_F10, Qt::ShiftModifier, vk::F10},
        {Qt::Key_F24, Qt::NoModifier, 0x87},
        {Qt::Key_Return, Qt::NoModifier, vk::Return},
        {Qt::Key_Enter, Qt::KeypadModifier, vk::Return},
        {Qt::Key_Escape, Qt::NoModifier, vk::Escape},
        {Qt::Key_Space, Qt::NoModifier, vk::Space},
        {Qt::Key_Left, Qt::NoModifier, vk::Left},
        {Qt::Key_PageDown, Qt::NoModifier, vk::Next},
        {Qt::Key_Shift, Qt::ShiftModifier, vk::Shift},
        {Qt::Key_Control, Qt::ControlModifier, vk::Control},
        {Qt::Key_Alt, Qt::AltModifier, vk::Menu},
        {Qt::Key_Menu, Qt::NoModifier, vk::Apps},
        {Qt::Key_Plus, Qt::KeypadModifier, vk::Add},
        {Qt::Key_Plus, Qt::NoModifier, vk::OemPlus},
        {Qt::Key_Minus, Qt::NoModifier, vk::OemMinus},
        {Qt::Key_Minus, Qt::KeypadModifier, vk::Subtract},
        {Qt::Key_Comma, Qt::NoModifier, vk::OemComma},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0xFF},
    };
    // Qt key codes are large, so the message prints them in hex.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFor(c.key, c.modifiers), c.expected) << std::hex << "Qt key 0x" << c.key;
}

}  // namespace
}  // namespace pagefold
