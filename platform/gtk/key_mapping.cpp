/*
 * Translates a GDK key value into the program's own key code by looking it up in one fixed table,
 * so keypad, ISO and left/right variants of a key give the same code. Anything the table lacks
 * becomes key::Other.
 */
#include "platform/gtk/key_mapping.h"

#include <gdk/gdkkeysyms.h>

#include <unordered_map>

#include "platform/input.h"

namespace pagefold {

// The table is a function-local static, built on the first call and shared by every later one. For
// example, GDK_KEY_KP_Enter and GDK_KEY_ISO_Enter both find key::Return, and GDK_KEY_Meta_R finds
// key::Alt.
uint16_t KeyFor(unsigned keyval) {
    // clang-format off
    static const std::unordered_map<unsigned, uint16_t> kKeys = {
        {GDK_KEY_Tab, key::Tab},             {GDK_KEY_ISO_Left_Tab, key::Tab},  {GDK_KEY_KP_Tab, key::Tab},
        {GDK_KEY_space, key::Space},         {GDK_KEY_KP_Space, key::Space},    {GDK_KEY_BackSpace, key::Backspace},
        {GDK_KEY_Return, key::Return},       {GDK_KEY_KP_Enter, key::Return},   {GDK_KEY_ISO_Enter, key::Return},
        {GDK_KEY_Escape, key::Escape},
        {GDK_KEY_Left, key::Left},           {GDK_KEY_KP_Left, key::Left},      {GDK_KEY_Right, key::Right},
        {GDK_KEY_KP_Right, key::Right},      {GDK_KEY_Up, key::Up},             {GDK_KEY_KP_Up, key::Up},
        {GDK_KEY_Down, key::Down},           {GDK_KEY_KP_Down, key::Down},
        {GDK_KEY_Page_Up, key::PageUp},      {GDK_KEY_KP_Page_Up, key::PageUp},
        {GDK_KEY_Page_Down, key::PageDown},  {GDK_KEY_KP_Page_Down, key::PageDown},
        {GDK_KEY_Home, key::Home},           {GDK_KEY_KP_Home, key::Home},      {GDK_KEY_End, key::End},
        {GDK_KEY_KP_End, key::End},          {GDK_KEY_Menu, key::Menu},         {GDK_KEY_F10, key::F10},
        {GDK_KEY_Shift_L, key::Shift},       {GDK_KEY_Shift_R, key::Shift},
        {GDK_KEY_Control_L, key::Control},   {GDK_KEY_Control_R, key::Control},
        {GDK_KEY_Alt_L, key::Alt},           {GDK_KEY_Alt_R, key::Alt},         {GDK_KEY_Meta_L, key::Alt},
        {GDK_KEY_Meta_R, key::Alt},          {GDK_KEY_ISO_Level3_Shift, key::Alt},
    };
    // clang-format on
    const auto it = kKeys.find(keyval);
    // A letter key such as GDK_KEY_a is not in the table and gives key::Other.
    return it != kKeys.end() ? it->second : key::Other;
}

}  // namespace pagefold
