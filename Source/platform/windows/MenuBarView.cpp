// The pending menu choice and the highlighted title.
#include "MenuBarView.h"

#include "Clock.h"
#include "EventManager.h"

namespace {

// Carries a menu choice from the desktop to the program and finds the item for a command key.
// PostMenuChoice stores the choice before it posts the mouse-down, MenuBarPointTaken recognises
// that event by its point, and MenuSelect takes the choice and clears it. There is one slot, so a
// later choice replaces one not yet taken.
constexpr Point cMenuBarPoint = {-30000, -30000};
int32_t gPendingChoice = 0;
MenuID gHilited = 0;
constexpr int cFirstKey = 0x20;

// ASCII letters only: the upper half of the character set is left as it is.
int UpperCase(CharParameter character) {
    int code = uint8_t(character);
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

int32_t MenuChoice(MenuID menu, uint16_t item) {
    // The id passes through 16 unsigned bits so that a negative one cannot spill: menu 128, item 3
    // gives 0x00800003.
    return int32_t(uint32_t(uint16_t(menu)) << 16 | item);
}

} // namespace

void PostMenuChoice(int32_t choice) {
    gPendingChoice = choice;
    EventSource* source = GetEventSource();
    PostEventRecord(EventRecord{mouseDown, 0, TickCount(), cMenuBarPoint, source->KeyModifiers()});
}

bool MenuBarPointTaken(Point where) {
    return gPendingChoice != 0 && where.v == cMenuBarPoint.v && where.h == cMenuBarPoint.h;
}

int32_t MenuSelect(Point) {
    int32_t choice = gPendingChoice;
    gPendingChoice = 0;
    return choice;
}

int32_t MenuKey(CharParameter character) {
    int wanted = UpperCase(character);
    // This also keeps items without a key, whose code is 0, from matching.
    if (wanted < cFirstKey)
        return 0;
    for (uint16_t index = 1; index <= CountMenusInMenuBar(); ++index) {
        MenuRef menu = GetIndMenuInMenuBar(index);
        if (!IsMenuItemEnabled(menu, 0))
            continue;
        for (uint16_t item = 1; item <= CountMenuItems(menu); ++item) {
            CharParameter key = 0;
            GetItemCmd(menu, int16_t(item), &key);
            if (UpperCase(key) == wanted && IsMenuItemEnabled(menu, item))
                return MenuChoice(GetMenuID(menu), item);
        }
    }
    return 0;
}

void HiliteMenu(MenuID menuID) {
    gHilited = menuID;
}

MenuID GetHilitedMenu() {
    return gHilited;
}
