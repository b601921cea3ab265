// The pending menu choice and the highlighted title.
#include "MenuBarView.h"

#include "Clock.h"
#include "EventManager.h"

namespace {

constexpr Point cMenuBarPoint = {-30000, -30000};
int32_t gPendingChoice = 0;
MenuID gHilited = 0;

} // namespace

// The choice is stored before the event is queued, so whoever handles the mouse-down finds it
// pending. A second post before MenuSelect runs replaces the first choice.
void PostMenuChoice(int32_t choice) {
    gPendingChoice = choice;
    EventSource* source = GetEventSource();
    PostEventRecord(EventRecord{mouseDown, 0, TickCount(), cMenuBarPoint, source->KeyModifiers()});
}

bool MenuBarPointTaken(Point where) {
    return gPendingChoice != 0 && where.v == cMenuBarPoint.v && where.h == cMenuBarPoint.h;
}

// Taking the choice clears it, so a second call returns 0 and MenuBarPointTaken turns false.
int32_t MenuSelect(Point) {
    int32_t choice = gPendingChoice;
    gPendingChoice = 0;
    return choice;
}

int32_t MenuKey(CharParameter) {
    return 0;
}

void HiliteMenu(MenuID menuID) {
    gHilited = menuID;
}

MenuID GetHilitedMenu() {
    return gHilited;
}
