// The text field's mouse interpreter: tracking from an accepted press to the release.
#include "MM2DTextMouseInterpreter.h"

#include <cstdint>

#include "MM2DLineTextEditMolecule.h"
#include "MMAct.h"
#include "MMMouseEvent.h"
#include "MMStage.h"

namespace {

constexpr int32_t cTextCursor = 1;

bool HasFlag(MMMouseEvent const& event, uint32_t flag) {
    return (event.flags & flag) != 0;
}

} // namespace

// The text cursor is looked up once, here. If the stage has no cursor 1 the lookup gives null, and
// the base constructor then falls back to stage cursor 0.
MM2DTextMouseInterpreter::MM2DTextMouseInterpreter(MMAct* act, MMCursor*)
    : MMMouseInterpreter(act, act->GetStage()->GetCursorSet().GetCursor(cTextCursor)) {}

bool MM2DTextMouseInterpreter::ProcessEvent(MMMouseEvent const& event) {
    if (!mMolecule)
        return false;
    UUPointBase<> const& point = event.point;
    // Tested before the press, so an event with both flags (128 + 2 = 130) selects by double click
    // and does not start tracking.
    if (HasFlag(event, MMMouseEvent::cDoubleClick)) {
        mMolecule->MouseDoubleClicked(point);
    } else if (HasFlag(event, MMMouseEvent::cButtonPressed) && !mTracking) {
        mTracking = true;
        // With Option down the press goes out as a drag, so the molecule gets no MousePressed for
        // this gesture, only MouseDragged and later MouseReleased.
        if (HasFlag(event, MMMouseEvent::cOptionKey))
            mMolecule->MouseDragged(point);
        else
            mMolecule->MousePressed(point);
    } else if (HasFlag(event, MMMouseEvent::cButtonHeld) && mTracking) {
        mMolecule->MouseDragged(point);
    } else if (HasFlag(event, MMMouseEvent::cButtonReleased) && mTracking) {
        mMolecule->MouseReleased(point);
    }
    // Kept outside the chain so that a release ends tracking whichever branch ran: flags 132 (128
    // + 4) call MouseDoubleClicked, not MouseReleased, and the mouse is still let go.
    if (HasFlag(event, MMMouseEvent::cButtonReleased))
        mTracking = false;
    return mTracking;
}

void MM2DTextMouseInterpreter::OnActivate() {
    MMMouseInterpreter::OnActivate();
    if (mMolecule)
        mMolecule->MouseActivated();
}

void MM2DTextMouseInterpreter::OnDeactivate() {
    MMMouseInterpreter::OnDeactivate();
    if (mMolecule)
        mMolecule->MouseDeactivated();
}
