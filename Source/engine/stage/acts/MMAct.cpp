// The act's lists, its focus among scenes and its mouse routing.
#include "MMAct.h"

#include "MMCursor.h"
#include "MMCursorManager.h"
#include "MMKeyEvent.h"
#include "MMMouseEvent.h"
#include "MMMouseInterpreter.h"
#include "MMScene.h"
#include "MMStage.h"
#include "MMStageServices.h"
#include "MMView.h"
#include "UUAlgorithms.h"

namespace {

// Routes focus, keys and mouse events to an act's scenes and views. A mouse event first picks the
// interpreter under the point, unless one has captured the mouse, then goes to that interpreter in
// its local coordinates, and last updates the system cursor. The active context and the capture
// flag carry the state from one event to the next. Keyboard focus passes through the act to its
// focused scene, which can be chosen before the act itself has focus.
template <class T> void EraseFirst(UUList<T>& list, T const& value) {
    auto found = UUFindMember(list.Begin(), list.End(), value);
    if (found != list.End())
        list.Erase(found);
}

// An invisible view lets the point through to the views beneath it.
bool IsTriedByHitTest(MMView const* view, UUPointBase<> const& point) {
    return view->IsVisible() && view->GetViewport().Contains(point);
}

} // namespace

MMAct::MMAct(MMStage* stage) : mStage(stage) {}

MMAct::~MMAct() = default;

void MMAct::Finalize() {
    if (mStage->GetFocusedAct() == this)
        mStage->SetFocus(nullptr);
}

void MMAct::OnGainFocus() {
    // Set before the scene is told, and cleared after it in OnLoseFocus, so HasFocus is true
    // during both calls.
    mHasFocus = true;
    if (mFocusedScene)
        mFocusedScene->OnGainFocus();
}

void MMAct::OnLoseFocus() {
    if (mFocusedScene)
        mFocusedScene->OnLoseFocus();
    mHasFocus = false;
}

void MMAct::OnStagePause() {
    for (auto scene = mScenes.Begin(); scene != mScenes.End(); ++scene)
        (*scene)->OnStagePause();
}

void MMAct::OnStageResume() {
    for (auto scene = mScenes.Begin(); scene != mScenes.End(); ++scene)
        (*scene)->OnStageResume();
}

void MMAct::ProcessKeyEvent(MMKeyEvent const& event) {
    if (mFocusedScene)
        mFocusedScene->ProcessKeyEvent(event);
}

void MMAct::AddScene(MMScene* scene) {
    mScenes.Append(scene);
}

void MMAct::RemoveScene(MMScene* scene) {
    EraseFirst(mScenes, scene);
}

void MMAct::AddView(MMView* view) {
    mViews.Append(view);
    // The new view goes in last, so the order among equal layers relies on the sort leaving them
    // in place.
    mViews.Sort(IsViewLayerLessThan);
}

void MMAct::RemoveView(MMView* view) {
    EraseFirst(mViews, view);
}

void MMAct::OnViewLayerChange() {
    mViews.Sort(IsViewLayerLessThan);
}

bool MMAct::IsViewLayerLessThan(MMView* const& first, MMView* const& second) {
    return first->GetLayer() < second->GetLayer();
}

void MMAct::SetFocus(MMScene* scene) {
    if (scene == mFocusedScene)
        return;
    // Without the act's focus the scene is only remembered here; OnGainFocus tells it later.
    if (mFocusedScene && mFocusedScene->HasFocus())
        mFocusedScene->OnLoseFocus();
    mFocusedScene = scene;
    if (mFocusedScene && mHasFocus)
        mFocusedScene->OnGainFocus();
}

void MMAct::GrabFocus() {
    if (mHasFocus)
        return;
    mStage->GrabFocus();
    mStage->SetFocus(this);
}

void MMAct::SetActiveMouseContext(MMMouseContext const& context) {
    // Interpreters are compared, not whole contexts: a context with the same interpreter leaves
    // the stored one untouched.
    MMMouseInterpreter* old = mActiveMouseContext.GetInterpreter();
    if (context.GetInterpreter() == old)
        return;
    if (old)
        old->OnDeactivate();
    // A capture belongs to the old interpreter; left set, it would make the next event skip the
    // hit test.
    mCaptured = false;
    mActiveMouseContext = context;
    if (MMMouseInterpreter* interpreter = mActiveMouseContext.GetInterpreter())
        interpreter->OnActivate();
    else
        ChooseStandardCursor();
}

void MMAct::ProcessMouseEvent(MMMouseEvent const& event) {
    // While captured, the point may leave the view and the same interpreter still gets the event.
    if (!mCaptured) {
        MMMouseContext hit = HitTest(event.point);
        // A dead zone ends the hit test but becomes an empty context here, so it deactivates the
        // old interpreter just as a miss does.
        SetActiveMouseContext(hit.GetKind() == MMMouseContext::cInterpreter ? hit
                                                                            : MMMouseContext());
    }
    if (mActiveMouseContext.GetInterpreter())
        DeliverToActiveInterpreter(event);
    else
        ChooseStandardCursor();
    UpdateSystemCursor();
}

void MMAct::ProcessNoMouseEvent(MMNoMouseEvent const&) {
    SetActiveMouseContext(MMMouseContext());
    UpdateSystemCursor();
}

void MMAct::UpdateSystemCursor() {
    MMCursor* cursor = mStage->GetCursorManager()->GetChosenCursor();
    if (!cursor)
        cursor = mStage->GetCursorSet().GetCursor(0);
    if (cursor)
        mStage->GetStageServices()->SetSystemCursor(cursor->GetSystemCursorNumber());
}

// From the top layer down (of equal layers, the view added last first), to the first view
// that yields an interpreter or a dead zone.
MMMouseContext MMAct::HitTest(UUPointBase<> const& point) const {
    MMMouseContext context;
    // End is past the last view, hence the step back before each use; an empty list never enters
    // the loop. Layers 1, 3, 3 are tried third, second, first.
    for (auto view = mViews.End(); view != mViews.Begin();) {
        --view;
        if (!IsTriedByHitTest(*view, point))
            continue;
        (*view)->GetMouseContext(point, &context);
        if (context.GetKind() != MMMouseContext::cNothing)
            break;
    }
    return context;
}

// An interpreter that let go of its activation while handling the event (its molecule
// hid it, say) neither keeps the mouse nor chooses the cursor.
void MMAct::DeliverToActiveInterpreter(MMMouseEvent const& event) {
    MMMouseInterpreter* interpreter = mActiveMouseContext.GetInterpreter();
    // The copy takes the local point, so the caller's event stays in stage coordinates.
    MMMouseEvent local = event;
    mActiveMouseContext.ConvertPointFromStageToLocal(&local.point);
    bool keep = interpreter->ProcessEvent(local);
    // Only pointers are compared, so this holds even if the interpreter was deleted while handling
    // the event.
    if (mActiveMouseContext.GetInterpreter() != interpreter)
        return;
    // On false the interpreter stays active, but the next event runs the hit test again.
    mCaptured = keep;
    mStage->GetCursorManager()->SetCursor(interpreter->GetCursor());
}

void MMAct::ChooseStandardCursor() {
    mStage->GetCursorManager()->SetCursor(mStage->GetCursorSet().GetCursor(0));
}
