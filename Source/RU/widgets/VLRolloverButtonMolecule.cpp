// The rollover button's faces and visual, and its interpreter's mouse rule.
#include "VLRolloverButtonMolecule.h"

#include "ALApplicationClock.h"
#include "MMActServices.h"
#include "MMEnclosure.h"
#include "MMScene.h"
#include "VLMakeOwned.h"
#include "VLScriptFields.h"
#include "VLSoundManager.h"

namespace {

// Drives a push button from two objects that point at each other: the molecule owns the picture
// visual and the interpreter, and the interpreter calls back into the molecule to change the face.
// Each mouse event goes through ProcessEvent, which either follows a press, highlights the idle
// button or ends the press. The interpreter's disabled and pressed flags are shared by these
// steps, and a callback may change them in the middle of an event, so they are tested again after
// callbacks run. The visual must be linked by SetVisual before a hit test can succeed.
MMAct* ActOf(MMScene* scene) {
    return scene ? scene->GetSceneServices()->GetAct() : nullptr;
}

} // namespace

VLRolloverButtonMouseInterpreter::VLRolloverButtonMouseInterpreter(MMScene* scene,
                                                                   VLSoundManager* soundManager,
                                                                   UUOwned<UUCallback> click,
                                                                   VLRolloverButtonMolecule* button,
                                                                   MMSoundID clickSound)
    : MMMouseInterpreter(ActOf(scene), nullptr), mSoundManager(soundManager),
      mClickSound(clickSound), mButton(button), mVisual(nullptr) {
    mCallbacks[cClickCallback] = click;
}

void VLRolloverButtonMouseInterpreter::Disable() {
    mDisabled = true;
    mPressed = false;
}

void VLRolloverButtonMouseInterpreter::SetCallback(CallbackKind kind,
                                                   UUOwned<UUCallback> callback) {
    mCallbacks[kind] = callback;
}

bool VLRolloverButtonMouseInterpreter::ProcessEvent(MMMouseEvent const& event) {
    if (mDisabled)
        return false;
    // The pressed bit alone is enough to enter here, but the held bit counts only for a press that
    // began on this button. A pointer dragged in with the button already down therefore just
    // highlights it.
    if ((event.flags & MMMouseEvent::cButtonPressed) ||
        (mPressed && (event.flags & MMMouseEvent::cButtonHeld)))
        return FollowPress(event);
    if (!mPressed) {
        mButton->SetState(VLRolloverButtonMolecule::cHighlighted);
        return false;
    }
    EndPress(event);
    return false;
}

// A new press, or a press being followed that moves, comes back or is held.
bool VLRolloverButtonMouseInterpreter::FollowPress(MMMouseEvent const& event) {
    if (!mPressed) {
        mButton->SetState(VLRolloverButtonMolecule::cPressed);
        Run(cPressCallback);
        // The press callback may have called Disable, which clears mPressed. Leaving here keeps
        // the next lines from setting it again on a disabled button.
        if (mDisabled)
            return false;
        mPressed = true;
        mLastMouseDownTime = ALGetApplicationTime();
        return true;
    }
    bool on = IsOnButton(event.point);
    if (on && !mInside) {
        // The callback runs before the face is chosen, so that ShowFace can see whether it
        // disabled the button.
        Run(cReenterCallback);
        ShowFace(VLRolloverButtonMolecule::cPressed);
        mInside = true;
    } else if (!on && mInside) {
        Run(cLeaveCallback);
        ShowFace(VLRolloverButtonMolecule::cNormal);
        mInside = false;
    }
    // mPressed is tested again because the leave or re-enter callback above may have disabled the
    // button. The unsigned subtraction stays right when the clock wraps: from -16 to 288 it gives
    // 304, which is over 300 and runs the repeat, while exactly 300 does not.
    if (mPressed && mInside && mCallbacks[cMouseDownCallback] &&
        int32_t(uint32_t(ALGetApplicationTime()) - uint32_t(mLastMouseDownTime)) >
            cMouseDownCallbackFrequency) {
        Run(cMouseDownCallback);
        // The clock is read again after the callback, so the time the callback took does not count
        // towards the next interval.
        mLastMouseDownTime = ALGetApplicationTime();
    }
    // False when a callback above disabled the button, since Disable clears the flag.
    return mPressed;
}

void VLRolloverButtonMouseInterpreter::EndPress(MMMouseEvent const& event) {
    // Cleared before any callback runs, so a callback that asks IsPressed is told the press is
    // over.
    mPressed = false;
    // An event with neither held nor released bit drops the press silently; the face stays until a
    // later event changes it.
    if (!(event.flags & MMMouseEvent::cButtonReleased))
        return;
    if (IsOnButton(event.point)) {
        Run(cClickCallback);
        if (mClickSound != -1 && mSoundManager)
            mSoundManager->PlaySoundEffect(mClickSound, UUOwned<UUCallback>(), false);
        ShowFace(VLRolloverButtonMolecule::cHighlighted);
    } else {
        Run(cReleaseOutsideCallback);
        ShowFace(VLRolloverButtonMolecule::cNormal);
    }
}

void VLRolloverButtonMouseInterpreter::OnActivate() {
    if (!mDisabled)
        Run(cActivateCallback);
}

void VLRolloverButtonMouseInterpreter::OnDeactivate() {
    if (mDisabled)
        return;
    // Reached only when enabled, so a disabled button keeps its disabled face when the pointer
    // leaves.
    mButton->SetState(VLRolloverButtonMolecule::cNormal);
    Run(cDeactivateCallback);
}

// Without a visual the point counts as off the button.
bool VLRolloverButtonMouseInterpreter::IsOnButton(UUPointBase<> point) const {
    return mVisual && mVisual->IsOn(point);
}

void VLRolloverButtonMouseInterpreter::Run(CallbackKind kind) {
    if (mCallbacks[kind])
        mCallbacks[kind]->Callback();
}

void VLRolloverButtonMouseInterpreter::ShowFace(int32_t state) {
    mButton->SetState(mDisabled ? VLRolloverButtonMolecule::cDisabled
                                : VLRolloverButtonMolecule::ButtonState(state));
}

VLRolloverButtonMolecule::VLRolloverButtonMolecule(MMScene* scene, VLSoundManager* soundManager,
                                                   MMScriptedVLRolloverButtonID id,
                                                   UUOwned<UUCallback> click)
    : VLUIBaseMolecule(scene) {
    using namespace VLScriptFields;
    // Faces are read at offsets 8, 12, 16 and 20. A field outside the record gives -1 for a face
    // or the sound, and 0 for the layer.
    MMGenericScript script(id);
    Initialize(soundManager, click, EnumAt(script, 0, cLayerOffset, 0),
               PointAt(script, 0, cLocationOffset), EnumAt(script, 0, cFacesOffset),
               EnumAt(script, 0, cFacesOffset + 4), EnumAt(script, 0, cFacesOffset + 8),
               EnumAt(script, 0, cFacesOffset + 12), EnumAt(script, 0, cClickSoundOffset));
}

VLRolloverButtonMolecule::VLRolloverButtonMolecule(MMScene* scene, VLSoundManager* soundManager,
                                                   UUOwned<UUCallback> click, int32_t layer,
                                                   UUPointBase<> location, MMPictureID normal,
                                                   MMPictureID pressed, MMPictureID highlighted,
                                                   MMPictureID disabled, MMSoundID clickSound)
    : VLUIBaseMolecule(scene) {
    Initialize(soundManager, click, layer, location, normal, pressed, highlighted, disabled,
               clickSound);
}

VLRolloverButtonMolecule::~VLRolloverButtonMolecule() {
    GetEnclosure()->RemoveVisual(mVisual.Get());
    // The interpreter goes before the visual, because it holds a plain pointer to it and its face
    // changes reach it through SetState.
    mInterpreter = UUOwned<VLRolloverButtonMouseInterpreter>();
    mVisual = UUOwned<MM2DPictureVisual>();
}

void VLRolloverButtonMolecule::Initialize(VLSoundManager* soundManager, UUOwned<UUCallback> click,
                                          int32_t layer, UUPointBase<> location, MMPictureID normal,
                                          MMPictureID pressed, MMPictureID highlighted,
                                          MMPictureID disabled, MMSoundID clickSound) {
    // The four slots must exist before SetPictures writes to them by index.
    mPictures.Insert(0, 4, MMPictureID(-1));
    // The engine scene: its act is the interpreter's also when the scene is not the
    // program's.
    mInterpreter = VLMakeOwned<VLRolloverButtonMouseInterpreter>(
        MMMolecule::GetScene(), soundManager, click, this, clickSound);
    mVisual = VLMakeOwned<MM2DPictureVisual>(location, layer);
    mVisual->SetMouseInterpreter(mInterpreter.Get());
    mInterpreter->SetVisual(mVisual.Get());
    // Needs mVisual, since it ends by showing the normal face. The visual enters the enclosure
    // only afterwards, with its picture and interpreter in place.
    SetPictures(normal, pressed, highlighted, disabled);
    GetEnclosure()->AddVisual(mVisual.Get());
}

// Does not look at the disabled flag; callers in the interpreter test it first or go through
// ShowFace. The state is used directly as an index into mPictures.
void VLRolloverButtonMolecule::SetState(ButtonState state) {
    mVisual->SetPicture(MMPicture(mPictures[state]));
}

void VLRolloverButtonMolecule::SetPictures(MMPictureID normal, MMPictureID pressed,
                                           MMPictureID highlighted, MMPictureID disabled) {
    mPictures[cNormal] = normal;
    mPictures[cPressed] = pressed;
    mPictures[cHighlighted] = highlighted;
    mPictures[cDisabled] = disabled;
    SetState(cNormal);
}

void VLRolloverButtonMolecule::Disable() {
    // The flag is set before the face, so when this is called from a callback, the ShowFace that
    // follows it also picks the disabled face.
    mInterpreter->Disable();
    SetState(cDisabled);
}

void VLRolloverButtonMolecule::Enable() {
    mInterpreter->Enable();
    SetState(cNormal);
}

void VLRolloverButtonMolecule::ChangeVisibility(MMVisibility visibility) {
    VLUIBaseMolecule::ChangeVisibility(visibility);
    mVisual->SetVisibility(visibility);
}
