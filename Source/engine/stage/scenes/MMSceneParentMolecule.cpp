// The scene-hosting molecule: its child scenes, the visuals of its child views, and the
// focus, keys and pauses passed on to the children.
#include "MMSceneParentMolecule.h"

#include <new>

#include "ALMemtools.h"
#include "MMEnclosure.h"
#include "MMRegion.h"
#include "MMScene.h"
#include "MMView.h"
#include "UUAlgorithms.h"

namespace {

bool ViewIsVisible(MMView const* view) {
    return view->GetVisibility() == cVisible;
}

} // namespace

// Remembers the view's visibility at this moment, so that OnViewVisibilityChange can tell a real
// change from a call caused by another view.
MMSceneParentMolecule::ViewVisual::ViewVisual(MMView* view)
    : MMVisual(view->GetLayer()), mView(view), mViewVisibility(view->GetVisibility()) {}

// Two separate switches must be on: the visual's own visibility, which follows the molecule's, and
// the view's. Hiding the molecule does not touch the view's setting, so a view hidden by itself
// stays hidden when the molecule shows again.
bool MMSceneParentMolecule::ViewVisual::IsShowing() const {
    return IsVisible() && ViewIsVisible(mView);
}

void MMSceneParentMolecule::ViewVisual::Draw(MMVisualDrawContext const& context) const {
    if (IsShowing() && context.region.Intersects(mView->GetViewport()))
        mView->UpdateOffscreen(context.region);
}

void MMSceneParentMolecule::ViewVisual::GetMouseContext(UUPointBase<> const& point,
                                                        MMMouseContext* context) const {
    if (IsShowing() && mView->GetViewport().Contains(point))
        mView->GetMouseContext(point, context);
}

void MMSceneParentMolecule::ViewVisual::InvalidateViewportIfViewVisible() {
    if (GetEnclosure() && ViewIsVisible(mView))
        GetEnclosure()->InvalidateOffscreenBox(mView->GetViewport());
}

// Marks the viewport on both sides of the switch: first in the old enclosure, where the view's
// picture has to go, then in the new one, where it has to appear. With no enclosure on one side,
// that call does nothing.
void MMSceneParentMolecule::ViewVisual::ChangeEnclosure(MMEnclosure* enclosure) {
    InvalidateViewportIfViewVisible();
    MMVisual::ChangeEnclosure(enclosure);
    InvalidateViewportIfViewVisible();
}

void MMSceneParentMolecule::ViewVisual::ChangeLayer(int32_t layer) {
    MMVisual::ChangeLayer(layer);
    mView->SetLayer(layer);
    InvalidateViewportIfViewVisible();
}

// The redraw depends on the view and not on the visual's new state, so hiding the visual also
// marks the viewport and what lies beneath is drawn again.
void MMSceneParentMolecule::ViewVisual::ChangeVisibility(MMVisibility visibility) {
    MMVisual::ChangeVisibility(visibility);
    InvalidateViewportIfViewVisible();
}

void MMSceneParentMolecule::ViewVisual::OnViewVisibilityChange() {
    if (mView->GetVisibility() == mViewVisibility)
        return;
    // Does not ask whether the view is visible, since it may just have been hidden:
    // InvalidateViewportIfViewVisible would skip the box then and leave the old picture standing.
    if (GetEnclosure())
        GetEnclosure()->InvalidateOffscreenBox(mView->GetViewport());
    mViewVisibility = mView->GetVisibility();
}

MMSceneParentMolecule::MMSceneParentMolecule(MMScene* scene)
    : MMMolecule(scene),
      mSceneServices(ALNewMustSucceed<MMClassSceneServices<MMSceneParentMolecule>>(this)),
      mViewServices(ALNewMustSucceed<MMClassViewServices<MMSceneParentMolecule>>(this)),
      mStagePauseCallback(NewCallback(&MMSceneParentMolecule::OnStagePause)),
      mStageResumeCallback(NewCallback(&MMSceneParentMolecule::OnStageResume)),
      mScenePauseCallback(NewCallback(&MMSceneParentMolecule::OnScenePause)),
      mSceneResumeCallback(NewCallback(&MMSceneParentMolecule::OnSceneResume)) {
    scene->RegisterForNotification(mStagePauseCallback.Get(), MMScene::cStagePause);
    scene->RegisterForNotification(mStageResumeCallback.Get(), MMScene::cStageResume);
    scene->RegisterForNotification(mScenePauseCallback.Get(), MMScene::cScenePause);
    scene->RegisterForNotification(mSceneResumeCallback.Get(), MMScene::cSceneResume);
}

// The scene holds bare pointers to callbacks that this molecule owns, so they are taken back
// before the members are deleted. The scene must therefore outlive the molecule.
MMSceneParentMolecule::~MMSceneParentMolecule() {
    GetScene()->UnregisterFromNotification(mStagePauseCallback.Get(), MMScene::cStagePause);
    GetScene()->UnregisterFromNotification(mStageResumeCallback.Get(), MMScene::cStageResume);
    GetScene()->UnregisterFromNotification(mScenePauseCallback.Get(), MMScene::cScenePause);
    GetScene()->UnregisterFromNotification(mSceneResumeCallback.Get(), MMScene::cSceneResume);
}

UUOwned<UUCallback> MMSceneParentMolecule::NewCallback(void (MMSceneParentMolecule::*function)()) {
    return UUOwned<UUCallback>(
        ALNewMustSucceed<UUClassCallback<MMSceneParentMolecule>>(this, function));
}

void MMSceneParentMolecule::OnGainFocus() {
    MMMolecule::OnGainFocus();
    if (mFocusedScene)
        mFocusedScene->OnGainFocus();
}

// The child scene loses the focus first, while this molecule still has it; gaining runs the other
// way, from host to child.
void MMSceneParentMolecule::OnLoseFocus() {
    if (mFocusedScene)
        mFocusedScene->OnLoseFocus();
    MMMolecule::OnLoseFocus();
}

bool MMSceneParentMolecule::ProcessKeyEvent(MMKeyEvent const& event) {
    return mFocusedScene ? mFocusedScene->ProcessKeyEvent(event) : false;
}

void MMSceneParentMolecule::AddScene(MMScene* scene) {
    mScenes.Append(scene);
}

void MMSceneParentMolecule::RemoveScene(MMScene* scene) {
    auto found = UUFindMember(mScenes.Begin(), mScenes.End(), scene);
    if (found != mScenes.End())
        mScenes.Erase(found);
}

// Tells the new scene at once only if this molecule has the focus; otherwise the choice waits in
// mFocusedScene for OnGainFocus. Null leaves no child focused, and ProcessKeyEvent then returns
// false.
void MMSceneParentMolecule::SetFocus(MMScene* scene) {
    if (scene == mFocusedScene)
        return;
    if (mFocusedScene && mFocusedScene->HasFocus())
        mFocusedScene->OnLoseFocus();
    mFocusedScene = scene;
    if (mFocusedScene && HasFocus())
        mFocusedScene->OnGainFocus();
}

void MMSceneParentMolecule::AddView(MMView* view) {
    UUOwned<ViewVisual> visual(ALNewMustSucceed<ViewVisual>(view));
    GetEnclosure()->AddVisual(visual.Get());
    mViewVisuals.Append(visual);
}

void MMSceneParentMolecule::RemoveView(MMView* view) {
    for (auto visual = mViewVisuals.Begin(); visual != mViewVisuals.End(); ++visual) {
        if ((*visual)->GetView() != view)
            continue;
        // The enclosure must let go first, because erasing the entry deletes the visual it points
        // to.
        GetEnclosure()->RemoveVisual(visual->Get());
        mViewVisuals.Erase(visual);
        return;
    }
}

// The call does not say which view changed, so each visual takes its layer from its view again.
void MMSceneParentMolecule::OnViewLayerChange() {
    for (auto visual = mViewVisuals.Begin(); visual != mViewVisuals.End(); ++visual)
        (*visual)->SetLayer((*visual)->GetView()->GetLayer());
}

void MMSceneParentMolecule::OnViewVisibilityChange() {
    // Visuals whose view kept its visibility return at their comparison, so only changed viewports
    // are redrawn.
    for (auto visual = mViewVisuals.Begin(); visual != mViewVisuals.End(); ++visual)
        (*visual)->OnViewVisibilityChange();
}

void MMSceneParentMolecule::InvalidateOffscreenBox(UUBoxBase<> const& box) {
    if (GetVisibility() == cVisible)
        GetEnclosure()->InvalidateOffscreenBox(box);
}

void MMSceneParentMolecule::ChangeVisibility(MMVisibility visibility) {
    MMMolecule::ChangeVisibility(visibility);
    for (auto visual = mViewVisuals.Begin(); visual != mViewVisuals.End(); ++visual)
        (*visual)->SetVisibility(visibility);
}

// Stage pauses are passed on uncounted: each child notifies its own callbacks, which carries the
// news to scenes hosted deeper down.
void MMSceneParentMolecule::OnStagePause() {
    for (auto scene = mScenes.Begin(); scene != mScenes.End(); ++scene)
        (*scene)->OnStagePause();
}

void MMSceneParentMolecule::OnStageResume() {
    for (auto scene = mScenes.Begin(); scene != mScenes.End(); ++scene)
        (*scene)->OnStageResume();
}

// Goes through the child's count so that the child's own pause survives: a child already paused
// once goes from 1 to 2 here and back to 1 in OnSceneResume, still paused.
void MMSceneParentMolecule::OnScenePause() {
    for (auto scene = mScenes.Begin(); scene != mScenes.End(); ++scene)
        (*scene)->IncrementPauseCount();
}

void MMSceneParentMolecule::OnSceneResume() {
    for (auto scene = mScenes.Begin(); scene != mScenes.End(); ++scene)
        (*scene)->DecrementPauseCount();
}
