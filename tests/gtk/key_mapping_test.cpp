// GDK's key values onto the window's virtual-key codes.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include "platform/gtk/key_mapping.h"
#include "platform/input.h"

namespace pagefold {
namespace {

TEST(KeyMappingTest, GdkKeysMapToVirtualKeys) {
    struct Case {
        unsigned keyval;
        uint16_t expected;
    };
    const Case cases[] = {
        {GDK_KEY_Tab, vk::Tab},
        {GDK_KEY_ISO_Left_Tab, vk::Tab},  // Shift+Tab
        {GDK_KEY_a, 0x41},
        {GDK_KEY_A, 0x41},
        {GDK_KEY_z, 0x5A},
        {GDK_KEY_0, 0x30},
        {GDK_KEY_KP_7, vk::Numpad0 + 7},
        {GDK_KEY_F1, vk::F1},
        {GDK_KEY_F10, vk::F10},
        {GDK_KEY_F24, 0x87},
        {GDK_KEY_Return, vk::Return},
        {GDK_KEY_KP_Enter, vk::Return},
        {GDK_KEY_Escape, vk::Escape},
        {GDK_KEY_space, vk::Space},
        {GDK_KEY_Left, vk::Left},
        {GDK_KEY_KP_Left, vk::Left},
        {GDK_KEY_Page_Down, vk::Next},
        {GDK_KEY_Shift_L, vk::Shift},
        {GDK_KEY_Control_R, vk::Control},
        {GDK_KEY_Alt_L, vk::Menu},
        {GDK_KEY_Menu, vk::Apps},
        {GDK_KEY_KP_Add, vk::Add},
        {GDK_KEY_plus, vk::OemPlus},
        {GDK_KEY_minus, vk::OemMinus},
        {GDK_KEY_KP_Subtract, vk::Subtract},
        {GDK_KEY_comma, vk::OemComma},
        {GDK_KEY_AudioRaiseVolume, 0xFF},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFor(c.keyval), c.expected) << std::hex << "keyval 0x" << c.keyval;
}

}  // namespace
}  // namespace pagefold
