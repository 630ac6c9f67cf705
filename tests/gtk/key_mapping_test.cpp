// GDK's key values onto the keys the album window tells apart.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include "platform/gtk/key_mapping.h"
#include "platform/input.h"

namespace pagefold {
namespace {

// Pairs each GDK keyval with the code KeyFor must give. Keypad and shifted forms map to the same
// code as the main key (ISO_Left_Tab, KP_Enter, KP_Right), the left and right modifiers to one
// code each, and letters, F1 and media keys all fall to key::Other.
TEST(KeyMappingTest, GdkKeysMapOntoTheKeysTheAlbumTellsApart) {
    struct Case {
        unsigned keyval;
        uint16_t expected;
    };
    const Case cases[] = {
        {GDK_KEY_Tab, key::Tab},
        {GDK_KEY_ISO_Left_Tab, key::Tab},  // Shift+Tab
        {GDK_KEY_space, key::Space},
        {GDK_KEY_BackSpace, key::Backspace},
        {GDK_KEY_Return, key::Return},
        {GDK_KEY_KP_Enter, key::Return},
        {GDK_KEY_Escape, key::Escape},
        {GDK_KEY_Left, key::Left},
        {GDK_KEY_KP_Right, key::Right},
        {GDK_KEY_Page_Up, key::PageUp},
        {GDK_KEY_Page_Down, key::PageDown},
        {GDK_KEY_Home, key::Home},
        {GDK_KEY_End, key::End},
        {GDK_KEY_Menu, key::Menu},
        {GDK_KEY_F10, key::F10},
        {GDK_KEY_Shift_L, key::Shift},
        {GDK_KEY_Control_R, key::Control},
        {GDK_KEY_Alt_L, key::Alt},
        {GDK_KEY_a, key::Other},
        {GDK_KEY_F1, key::Other},
        {GDK_KEY_AudioRaiseVolume, key::Other},
    };
    // The keyval is printed in hex, so that a failure names it as gdkkeysyms.h does.
    for (const Case& c : cases) EXPECT_EQ(KeyFor(c.keyval), c.expected) << std::hex << "keyval 0x" << c.keyval;
}

}  // namespace
}  // namespace pagefold
