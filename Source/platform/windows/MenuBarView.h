// Stands in for the Menu Manager's tracking calls: MenuSelect, MenuKey and HiliteMenu. The
// menu bar that the user sees is drawn by the desktop (a GTK 3 menu bar in each window,
// MenuBarViewGtk.cpp); a choice made there waits as the pending choice and reaches the
// program as a mouse-down at the menu bar's point, which FindWindow answers with inMenuBar.
#pragma once

#include <cstdint>

#include "MenuManager.h"
#include "PlatformTypes.h"

// Records a choice (menu id in the high word, item in the low word) and posts its mouse-down.
void PostMenuChoice(int32_t choice);
// True while a choice is pending and the point is the menu bar's point.
bool MenuBarPointTaken(Point where);
// The pending choice, taken; 0 when none is pending.
int32_t MenuSelect(Point start);
// The first enabled item of an enabled menu in the bar whose command key is the character,
// letters in either case, as a choice; 0 when none. Codes below a space are not keys (they
// mark submenus and the like) and never match.
int32_t MenuKey(CharParameter character);
// The highlighted menu title (0: none).
void HiliteMenu(MenuID menuID);
MenuID GetHilitedMenu();
