// Molecules: focus through the scene, visibility, and the visual and interpreter they own.
#include "MMMolecule.h"

#include <new>

#include "ALMemtools.h"
#include "MM2DVisual.h"
#include "MMActServices.h"
#include "MMEnclosure.h"
#include "MMMouseInterpreter.h"
#include "MMScene.h"

namespace {

// Gives molecules their link to the scene: focus, visibility, commands and access to the scene's
// services. A visual molecule owns its visual and keeps it in the scene's enclosure from
// constructor to destructor. The mouse variant also owns an interpreter that the visual points to
// without owning. Hiding runs from the most derived class down, so the interpreter lets go first,
// then the visual hides, and the new state is recorded last.
UUOwned<MMPlanarVisual> NewBoxVisual(UUBoxBase<> const& box, int32_t layer) {
    return UUOwned<MMPlanarVisual>(ALNewMustSucceed<MM2DBoxVisual>(box, layer));
}

} // namespace

void MMMolecule::Finalize() {
    if (mScene->GetFocusedMolecule() == this)
        mScene->SetFocus(nullptr);
}

void MMMolecule::SetVisibility(MMVisibility visibility) {
    // An unchanged value stops here, so a repeated show or hide command has no effect.
    if (visibility != mVisibility)
        ChangeVisibility(visibility);
}

void MMMolecule::GrabFocus() {
    if (mHasFocus)
        return;
    // The scene goes first, so that by the time this molecule becomes its focused one the scene
    // has already asked for the focus above it.
    mScene->GrabFocus();
    mScene->SetFocus(this);
}

MMCommand MMMolecule::CreateMakeInvisibleCommand() {
    // The command holds this molecule's address and runs in the scene's task group.
    return MMCreateClassCommand(GetTaskGroup(), this, &MMMolecule::MakeInvisible);
}

MMCommand MMMolecule::CreateMakeVisibleCommand() {
    return MMCreateClassCommand(GetTaskGroup(), this, &MMMolecule::MakeVisible);
}

MMCommand MMMolecule::CreateGrabFocusCommand() {
    return MMCreateClassCommand(GetTaskGroup(), this, &MMMolecule::GrabFocus);
}

MMEnclosure* MMMolecule::GetEnclosure() const {
    return mScene->GetEnclosure();
}

MMStage* MMMolecule::GetStage() const {
    return mScene->GetStage();
}

MMAct* MMMolecule::GetAct() const {
    // Asked through the scene's services because the host may be a molecule rather than the act
    // itself.
    return mScene->GetSceneServices()->GetAct();
}

MMTaskGroup* MMMolecule::GetTaskGroup() const {
    return mScene->GetTaskGroup();
}

MMSoundGroup* MMMolecule::GetSoundGroup() const {
    return mScene->GetSoundGroup();
}

MMPlanarVisualMolecule::MMPlanarVisualMolecule(MMScene* scene,
                                               UUOwned<MMPlanarVisual> const& visual)
    : MMMolecule(scene), mVisual(visual) {
    // The enclosure gets a bare pointer; mVisual keeps the ownership.
    GetEnclosure()->AddVisual(mVisual.Get());
}

MMPlanarVisualMolecule::~MMPlanarVisualMolecule() {
    // mVisual is destroyed after this body, so the enclosure lets go of the pointer while it is
    // still valid.
    GetEnclosure()->RemoveVisual(mVisual.Get());
}

int32_t MMPlanarVisualMolecule::GetLayer() const {
    return mVisual->GetLayer();
}

void MMPlanarVisualMolecule::SetLayer(int32_t layer) {
    // Layer and location live in the visual alone; the molecule keeps no copy that could differ.
    mVisual->SetLayer(layer);
}

UUPointBase<> MMPlanarVisualMolecule::GetLocation() const {
    return mVisual->GetLocation();
}

void MMPlanarVisualMolecule::SetLocation(UUPointBase<> const& location) {
    mVisual->SetLocation(location);
}

void MMPlanarVisualMolecule::ChangeVisibility(MMVisibility visibility) {
    // GetVisibility still returns the old value during this call, as the base records the new one
    // afterwards.
    mVisual->SetVisibility(visibility);
    MMMolecule::ChangeVisibility(visibility);
}

MM2DMouseVisualMolecule::MM2DMouseVisualMolecule(MMScene* scene,
                                                 UUOwned<MMMouseInterpreter> const& interpreter,
                                                 UUOwned<MM2DVisual> const& visual)
    : MMPlanarVisualMolecule(scene, UUOwned<MMPlanarVisual>(visual)), mInterpreter(interpreter) {
    ServeVisual();
}

MM2DMouseVisualMolecule::MM2DMouseVisualMolecule(MMScene* scene,
                                                 UUOwned<MMMouseInterpreter> const& interpreter,
                                                 UUBoxBase<> const& box, int32_t layer)
    : MMPlanarVisualMolecule(scene, NewBoxVisual(box, layer)), mInterpreter(interpreter) {
    ServeVisual();
}

MM2DMouseVisualMolecule::MM2DMouseVisualMolecule(MMScene* scene, MMCommand const& command,
                                                 UUBoxBase<> const& box, int32_t layer,
                                                 MMCursor* cursor)
    : MMPlanarVisualMolecule(scene, NewBoxVisual(box, layer)) {
    // Made in the body, when the base is ready and GetAct can reach the scene.
    mInterpreter = UUOwned<MMMouseInterpreter>(
        ALNewMustSucceed<MMSingleEventInterpreter>(GetAct(), command, cursor));
    ServeVisual();
}

MM2DMouseVisualMolecule::~MM2DMouseVisualMolecule() {
    // Clears the visual's pointer before the next line deletes its target; the visual itself
    // outlives this body.
    GetVisual()->SetMouseInterpreter(nullptr);
    mInterpreter = UUOwned<MMMouseInterpreter>();
}

void MM2DMouseVisualMolecule::ChangeVisibility(MMVisibility visibility) {
    // Only hiding deactivates, and an empty interpreter is skipped.
    if (visibility == cInvisible && mInterpreter)
        mInterpreter->DeactivateIfActive();
    MMPlanarVisualMolecule::ChangeVisibility(visibility);
}

void MM2DMouseVisualMolecule::ServeVisual() {
    // With an empty mInterpreter this hands the visual a null pointer.
    GetVisual()->SetMouseInterpreter(mInterpreter.Get());
}
