// Menu bar and menu item operations on the installed menus, named by menu id, their items
// by number from 1. All members are static; nothing is reported, and a menu that is not
// installed is left alone.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"

class MacUUMenuUtilities {
public:
    enum Visibility { cHidden = 0, cVisible = 1 };
    enum Enableness { cDisabled = 0, cEnabled = 1 };

    static Visibility GetMenuVisibility();
    // Shows or hides the bar only when it is not already so.
    static void SetMenuVisibility(Visibility visibility);

    static int16_t CountMenuItems(int16_t menu);
    // The menu is installed and 1 <= item <= its item count.
    static bool IsMenuItemAvailable(int16_t menu, int16_t item);
    // The mark character, 0 for none.
    static int16_t GetMenuItemCheckMark(int16_t menu, int16_t item);
    static void SetMenuItemCheckMark(int16_t menu, int16_t item, int16_t mark);
    static Enableness GetMenuItemEnableness(int16_t menu, int16_t item);
    // Enabling an item enables a disabled menu title; disabling the last enabled item
    // disables the title. Either change of the title redraws the bar; an item already in
    // the wanted state changes nothing.
    static void SetMenuItemEnableness(int16_t menu, int16_t item, Enableness enableness);
    static void DeleteMenuItem(int16_t menu, int16_t item);
    // The text is taken literally (no menu metacharacters), cut to 255 bytes.
    static void SetMenuItemText(int16_t menu, int16_t item, const UUFixedSizeString<256>& text);
    // The new item becomes number item.
    static void InsertMenuItem(int16_t menu, int16_t item, const UUFixedSizeString<256>& text);
};
