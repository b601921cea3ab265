// The menu operations over the platform's Menu Manager.
#include "MacUUMenuUtilities.h"

#include <cstring>

#include "MenuManager.h"

namespace {

// Asks about items from 1 up and leaves out number 0, which the Menu Manager takes as the menu
// itself, so the title's own state does not count.
bool HasEnabledItem(MenuRef menu) {
    for (uint16_t item = 1; item <= CountMenuItems(menu); ++item) {
        if (IsMenuItemEnabled(menu, item))
            return true;
    }
    return false;
}

// A C string as a length-prefixed text of at most 255 bytes.
void ToPascal(const char* text, Str255 pascal) {
    std::size_t length = std::strlen(text);
    // Cut before the length goes into one byte: 300 would otherwise be stored as 44 while the copy
    // ran past the 256-byte Str255.
    if (length > 255)
        length = 255;
    pascal[0] = uint8_t(length);
    std::memcpy(pascal + 1, text, length);
}

// With five items in the menu, last is 6 for an insertion: item 9 becomes 6 and appends, 0 becomes
// 1 and goes first.
int16_t ClampedPosition(int16_t item, int16_t last) {
    return item < 1 ? int16_t(1) : item > last ? last : item;
}

} // namespace

MacUUMenuUtilities::Visibility MacUUMenuUtilities::GetMenuVisibility() {
    return IsMenuBarVisible() ? cVisible : cHidden;
}

void MacUUMenuUtilities::SetMenuVisibility(Visibility visibility) {
    if (visibility == GetMenuVisibility())
        return;
    if (visibility == cVisible)
        ShowMenuBar();
    else
        HideMenuBar();
}

int16_t MacUUMenuUtilities::CountMenuItems(int16_t menu) {
    // The global qualifier is needed because the member of the same name hides the Menu Manager's
    // function here.
    return int16_t(::CountMenuItems(GetMenuHandle(menu)));
}

bool MacUUMenuUtilities::IsMenuItemAvailable(int16_t menu, int16_t item) {
    MenuRef ref = GetMenuHandle(menu);
    return ref && item >= 1 && item <= int32_t(::CountMenuItems(ref));
}

int16_t MacUUMenuUtilities::GetMenuItemCheckMark(int16_t menu, int16_t item) {
    CharParameter mark = noMark;
    GetItemMark(GetMenuHandle(menu), item, &mark);
    return mark;
}

void MacUUMenuUtilities::SetMenuItemCheckMark(int16_t menu, int16_t item, int16_t mark) {
    SetItemMark(GetMenuHandle(menu), item, mark);
}

MacUUMenuUtilities::Enableness MacUUMenuUtilities::GetMenuItemEnableness(int16_t menu,
                                                                         int16_t item) {
    return IsMenuItemEnabled(GetMenuHandle(menu), MenuItemIndex(item)) ? cEnabled : cDisabled;
}

void MacUUMenuUtilities::SetMenuItemEnableness(int16_t menu, int16_t item, Enableness enableness) {
    MenuRef ref = GetMenuHandle(menu);
    // The availability test also stops a menu that is not installed, whose null reference would
    // otherwise reach the calls below, and item 0, which would switch the title instead of an
    // item.
    if (!IsMenuItemAvailable(menu, item) || GetMenuItemEnableness(menu, item) == enableness)
        return;
    if (enableness == cEnabled) {
        EnableMenuItem(ref, MenuItemIndex(item));
        if (!IsMenuItemEnabled(ref, 0)) {
            EnableMenuItem(ref, 0);
            DrawMenuBar();
        }
    } else {
        DisableMenuItem(ref, MenuItemIndex(item));
        // The scan runs after the item is disabled; before that it would find this very item
        // enabled and leave the title on.
        if (!HasEnabledItem(ref) && IsMenuItemEnabled(ref, 0)) {
            DisableMenuItem(ref, 0);
            DrawMenuBar();
        }
    }
}

// Later items move down by one, so several deletions go from the highest number: deleting 3 and
// then 5 removes what was item 6.
void MacUUMenuUtilities::DeleteMenuItem(int16_t menu, int16_t item) {
    ::DeleteMenuItem(GetMenuHandle(menu), item);
}

void MacUUMenuUtilities::SetMenuItemText(int16_t menu, int16_t item,
                                         const UUFixedSizeString<256>& text) {
    Str255 pascal;
    ToPascal(text.GetString(), pascal);
    ::SetMenuItemText(GetMenuHandle(menu), item, pascal);
}

void MacUUMenuUtilities::InsertMenuItem(int16_t menu, int16_t item,
                                        const UUFixedSizeString<256>& text) {
    // A Pascal string of one space, because the Menu Manager's insertion interprets
    // metacharacters; the real text is set afterwards, literally.
    static const unsigned char cPlaceholder[] = {1, ' '};
    MenuRef ref = GetMenuHandle(menu);
    if (!ref)
        return;
    // An item number past the end appends, and the text goes to the item made.
    int16_t position = ClampedPosition(item, int16_t(::CountMenuItems(ref) + 1));
    ::InsertMenuItem(ref, cPlaceholder, int16_t(position - 1));
    SetMenuItemText(menu, position, text);
}
