// Stands in for the Menu Manager's model: menus read from 'MENU' resources, the installed
// menu bar, items with their texts, marks and enabled states, and the bar's visibility.
// No library backs the model; the window system's menu bar that shows it watches it
// through a MenuBarObserver.
#pragma once

#include <cstdint>

#include "ResourceManager.h"

using MenuID = int16_t;
using MenuItemIndex = uint16_t;
using CharParameter = int16_t;
struct MenuRecord; // the layer's storage of one menu
using MenuRef = MenuRecord*;
using MenuHandle = MenuRef;

constexpr CharParameter noMark = 0;
constexpr CharParameter checkMark = 0x12;

// Told of what the shown menu bar has to follow.
class MenuBarObserver {
public:
    virtual ~MenuBarObserver() = default;
    virtual void MenuBarDrawn() = 0;
    virtual void MenuBarVisibilityChanged(bool visible) = 0;
};

// Installs an observer (null for none) and returns the previous one.
MenuBarObserver* SetMenuBarObserver(MenuBarObserver* observer);

// A new menu from 'MENU' resourceID, found through the resource chain: its id, title, items
// and the enable flags (bit 0 the menu, bit n item n; items past 31 start enabled). Null
// when the resource is missing or damaged. The caller disposes of a menu that is not in
// the bar.
MenuRef GetMenu(int16_t resourceID);
// An empty menu; the title is length-prefixed.
MenuRef NewMenu(MenuID menuID, const unsigned char* title);
// Takes the menu out of the bar first.
void DisposeMenu(MenuRef menu);

// The bar holds menus it does not own. beforeID 0, or an id not in the bar, appends; a menu
// already in the bar stays where it is.
void InsertMenu(MenuRef menu, MenuID beforeID);
void DeleteMenu(MenuID menuID);
// Empties the bar; the menus stay.
void ClearMenuBar();
// The installed menu of that id, or null.
MenuRef GetMenuHandle(MenuID menuID);
MenuID GetMenuID(MenuRef menu);
// The menus of the bar, in order: how many, and the one at index (1 the leftmost; null
// out of range).
uint16_t CountMenusInMenuBar();
MenuRef GetIndMenuInMenuBar(uint16_t index);
// The length-prefixed title, taken literally (empty for no menu).
void GetMenuTitle(MenuRef menu, Str255 title);
void DrawMenuBar();

bool IsMenuBarVisible();
void ShowMenuBar();
void HideMenuBar();

uint16_t CountMenuItems(MenuRef menu);
// Item 0 is the menu as a whole. Items out of range read as disabled and ignore changes.
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
void GetItemMark(MenuRef menu, int16_t item, CharParameter* mark);
void SetItemMark(MenuRef menu, int16_t item, CharParameter mark);
// An item's command key as the resource or '/' gave it (0: none, or out of range).
void GetItemCmd(MenuRef menu, int16_t item, CharParameter* cmdChar);
// Length-prefixed texts, taken literally.
void GetMenuItemText(MenuRef menu, int16_t item, Str255 text);
void SetMenuItemText(MenuRef menu, int16_t item, const unsigned char* text);
// Inserts the items of a length-prefixed description after afterItem (0: at the top; past
// the end: at the end). ';' or a return separates items; in each, '(' disables it, '!' c
// marks it with c, '/' c gives its key, '^' c its icon and '<' c its style; the rest is its
// text. AppendMenu adds them at the end.
void InsertMenuItem(MenuRef menu, const unsigned char* itemString, int16_t afterItem);
void AppendMenu(MenuRef menu, const unsigned char* data);
void DeleteMenuItem(MenuRef menu, int16_t item);
