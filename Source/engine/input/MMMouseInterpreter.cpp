// The interpreters' activation, acceptance and press-drag-release logic.
#include "MMMouseInterpreter.h"

#include "MM2DVisual.h"
#include "MMAct.h"
#include "MMCursor.h"
#include "MMMouseContext.h"
#include "MMStage.h"

namespace {

bool HasFlag(MMMouseEvent const& event, uint32_t flag) {
    return (event.flags & flag) != 0;
}

// Null for a null visual and for one that is not highlightable; the users of the result test for
// null, so such a button still tracks and executes, just without a highlight.
MMHighlightable* HighlightableOf(MM2DVisual* visual) {
    return dynamic_cast<MMHighlightable*>(visual);
}

} // namespace

// Read only while an interpreter is constructed; changing these later leaves existing interpreters
// as they are.
uint32_t MMStandardMouseInterpreter::defaultButtonMask = MMMouseEvent::cButtonPressed;
uint32_t MMStandardMouseInterpreter::defaultButtonValue = MMMouseEvent::cButtonPressed;

MMMouseInterpreter::MMMouseInterpreter(MMAct* act, MMCursor* cursor)
    : mAct(act), mCursor(cursor ? cursor : act->GetStage()->GetCursorSet().GetCursor(0)) {}

// The comparison keeps an interpreter that is going away from emptying a context that names
// another one.
void MMMouseInterpreter::DeactivateIfActive() {
    if (mAct->GetActiveMouseContext().GetInterpreter() == this)
        mAct->SetActiveMouseContext(MMMouseContext());
}

MMStage* MMMouseInterpreter::GetStage() const {
    return mAct->GetStage();
}

MMStandardMouseInterpreter::MMStandardMouseInterpreter(MMAct* act, MMCommand const& command,
                                                       MMCursor* cursor)
    : MMMouseInterpreter(act, cursor), mButtonMask(defaultButtonMask),
      mButtonValue(defaultButtonValue), mCommand(command) {}

// Flags outside the mask are ignored. With mask and value both 2, a press with Option (34) gives
// 34 & 2 = 2 and is accepted, while a held event (1) gives 0 and is refused. A value with bits
// outside the mask never matches.
bool MMStandardMouseInterpreter::AcceptEvent(MMMouseEvent const& event) {
    return (event.flags & mButtonMask) == mButtonValue;
}

void MMStandardMouseInterpreter::Execute() {
    if (mCommand.GetGroup())
        mCommand.Execute();
}

MMSingleEventInterpreter::MMSingleEventInterpreter(MMAct* act)
    : MMStandardMouseInterpreter(act, MMCommand(), nullptr) {}

bool MMSingleEventInterpreter::ProcessEvent(MMMouseEvent const& event) {
    if (AcceptEvent(event))
        Execute();
    return false;
}

MMModalInterpreter::MMModalInterpreter(MMAct* act)
    : MMStandardMouseInterpreter(act, MMCommand(), nullptr) {}

bool MMModalInterpreter::ProcessEvent(MMMouseEvent const& event) {
    // Only the press that starts a drag has to pass the acceptance test. Held and release events
    // of a running drag skip it, since with the default mask they would fail and break off the
    // drag.
    bool acceptedPress = HasFlag(event, MMMouseEvent::cButtonPressed) && AcceptEvent(event);
    if (acceptedPress || (mDragging && HasFlag(event, MMMouseEvent::cButtonHeld))) {
        Drag(event);
        mDragging = true;
        return true;
    }
    if (!mDragging)
        return false;
    // Drag runs once more at the release point, and its result decides whether the command
    // executes: releasing off target ends the drag without it. An event that is neither held nor a
    // release, such as flags 0, goes straight to the cancel.
    if (HasFlag(event, MMMouseEvent::cButtonReleased) && Drag(event))
        Execute();
    CancelDrag();
    mDragging = false;
    return false;
}

// After a normal release mDragging is already false, so the deactivation that may follow does not
// cancel a second time.
void MMModalInterpreter::OnDeactivate() {
    if (!mDragging)
        return;
    CancelDrag();
    mDragging = false;
}

// Called for each press, held and release event of a drag, so the highlight goes off and on as the
// pointer leaves and re-enters the target; SetHighlightness ignores an unchanged state.
bool MMHighlightModalInterpreter::Drag(MMMouseEvent const& event) {
    if (mHighlightable)
        mHighlightable->SetHighlightness(IsOn(event.point) ? MMHighlightable::cHighlighted
                                                           : MMHighlightable::cNormal);
    return IsOn(event.point);
}

void MMHighlightModalInterpreter::CancelDrag() {
    if (mHighlightable)
        mHighlightable->SetHighlightness(MMHighlightable::cNormal);
}

// The base keeps the visual's highlight side and this class the visual itself for hit testing;
// both must refer to the same object.
MM2DPushButtonInterpreter::MM2DPushButtonInterpreter(MMAct* act, MMCommand const& command,
                                                     MM2DVisual* visual, MMCursor* cursor)
    : MMHighlightModalInterpreter(act, command, HighlightableOf(visual), cursor), mVisual(visual) {}

MM2DPushButtonInterpreter::MM2DPushButtonInterpreter(MMAct* act, MM2DVisual* visual)
    : MM2DPushButtonInterpreter(act, MMCommand(), visual, nullptr) {}

bool MM2DPushButtonInterpreter::IsOn(UUPointBase<> const& point) const {
    return mVisual && mVisual->IsOn(point);
}

// Updates both pointers together, otherwise hits would be tested on one visual and the highlight
// shown on another.
void MM2DPushButtonInterpreter::SetVisual(MM2DVisual* visual) {
    mVisual = visual;
    SetHighlightable(HighlightableOf(visual));
}

void MMHighlightInterpreter::OnActivate() {
    if (mHighlightable)
        mHighlightable->SetHighlightness(MMHighlightable::cHighlighted);
}

void MMHighlightInterpreter::OnDeactivate() {
    if (mHighlightable)
        mHighlightable->SetHighlightness(MMHighlightable::cNormal);
}
