// The program's scenes: molecules, sound effects, queued events, background and catcher.
#include "VLScene.h"

#include "ALMemtools.h"
#include "MM2DPictureMolecule.h"
#include "MMCommand.h"
#include "MMPicture.h"
#include "VLAct.h"
#include "VLRolloverButtonMolecule.h"
#include "VLStage.h"
#include "VLStateEventAct.h"

namespace {

// The callers below use the result without a null test; cMustSucceed is what they rely on for
// that.
template <class T, class... A> T* New(A&&... arguments) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(std::forward<A>(arguments)...);
}

} // namespace

VLScene::VLScene(MMSceneServices* services, MMEnclosure* enclosure) : MMScene(services, enclosure) {
    GrabFocus();
    // The manager only borrows the scene's task group and sound group, so it must not outlive the
    // scene.
    mSoundManager = UUOwned<VLSoundManager>(New<VLSoundManager>(GetTaskGroup(), GetSoundGroup()));
}

VLScene::~VLScene() {
    mSoundManager = UUOwned<VLSoundManager>();
    mMolecules.EraseAll();
}

VLAct* VLScene::GetAct() const {
    return dynamic_cast<VLAct*>(GetSceneServices()->GetAct());
}

VLStage* VLScene::GetStage() const {
    // The base class is named because a plain GetStage() here would call this same function again
    // without end.
    return dynamic_cast<VLStage*>(MMScene::GetStage());
}

bool VLScene::ProcessKeyEvent(const MMKeyEvent& event) {
    return MMScene::ProcessKeyEvent(event);
}

MMMolecule* VLScene::AddMolecule(UUOwned<MMMolecule> molecule) {
    // Read before the append, since handing the owner over leaves molecule empty. The caller gets
    // a borrowed pointer, good only while the scene's list holds the molecule.
    MMMolecule* added = molecule.Get();
    mMolecules.Append(molecule);
    return added;
}

VLStateEventScene::VLStateEventScene(MMSceneServices* services, MMEnclosure* enclosure)
    : VLScene(services, enclosure) {
    GrabFocus();
}

VLStateEventAct* VLStateEventScene::GetAct() const {
    return dynamic_cast<VLStateEventAct*>(GetSceneServices()->GetAct());
}

bool VLStateEventScene::ProcessKeyEvent(const MMKeyEvent& event) {
    return VLScene::ProcessKeyEvent(event);
}

UUOwned<UUCallback> VLStateEventScene::CreateQueueEventCallback(UURefCount<RUEvent> event) const {
    typedef void (RUEventQueue::*Queue)(UURefCount<RUEvent>);
    VLStateEventAct* act = GetAct();
    // Without a VLStateEventAct there is no queue to bind, so the result is empty, and
    // CreateRolloverButton hands it to its button as it is.
    if (!act)
        return UUOwned<UUCallback>();
    // The callback holds a counted reference to the event but only a plain pointer to the queue,
    // so the act's queue must outlive it.
    return UUOwned<UUCallback>(
        New<UUClassCallback1Parameter<RUEventQueue, Queue, UURefCount<RUEvent>>>(
            act->GetEventQueue(), &RUEventQueue::Queue, event));
}

UUOwned<VLRolloverButtonMolecule>
VLStateEventScene::CreateRolloverButton(MMScriptID id, UURefCount<RUEvent> event) {
    return UUOwned<VLRolloverButtonMolecule>(New<VLRolloverButtonMolecule>(
        this, GetSoundManager(), id, CreateQueueEventCallback(event)));
}

VLCommonScene::VLCommonScene(MMSceneServices* services, MMEnclosure* enclosure,
                             const MMScriptedVLCommonSceneID& sceneID)
    : VLStateEventScene(services, enclosure), mSceneScript(sceneID) {
    // Reads mSceneScript, which the initializer list has set by now. Running here also puts the
    // background in the list ahead of molecules that a derived constructor adds.
    AddBackground();
}

VLCommonScene::~VLCommonScene() {
    mMouseCatcher = UUOwned<MMMolecule>();
}

// A scene script or background item too short for its fields shows no background.
void VLCommonScene::AddBackground() {
    // The background's ID fills bytes 2 to 5, so a record needs at least 6 bytes.
    if (mSceneScript.GetRecordCount() < 1 ||
        mSceneScript.GetRecordSize() < cBackgroundItemOffset + 4)
        return;
    MMGenericScript background(mSceneScript.GetScriptIDAt(0, cBackgroundItemOffset));
    // The layer is the last field, in bytes 8 to 11, so a record of 12 bytes also covers the
    // picture at 0 and the corner at 4.
    if (background.GetRecordCount() < 1 || background.GetRecordSize() < cLayerOffset + 4)
        return;
    MMPicture picture(background.GetEnumAt(0, cPictureOffset));
    AddMolecule(UUOwned<MMMolecule>(
        New<MM2DPictureMolecule>(this, picture, background.GetPointAt(0, cLocationOffset),
                                 background.GetEnumAt(0, cLayerOffset))));
}

void VLCommonScene::EnableMouseCatcher(int32_t layer) {
    // Drops the old catcher before the new one is built, so two never exist together. The catcher
    // stays out of mMolecules, which lets DisableMouseCatcher remove it alone.
    mMouseCatcher = UUOwned<MMMolecule>();
    // The empty MMCommand is why a click does nothing. The box takes height before width: 0, 0,
    // 537, 980.
    mMouseCatcher = UUOwned<MMMolecule>(New<MM2DMouseVisualMolecule>(
        this, MMCommand(), UUBoxBase<>(0, 0, cAppHeight, cAppWidth), layer, nullptr));
}

void VLCommonScene::DisableMouseCatcher() {
    mMouseCatcher = UUOwned<MMMolecule>();
}
