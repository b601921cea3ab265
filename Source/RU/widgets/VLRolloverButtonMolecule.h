// The program's push button: VLRolloverButtonMolecule, one picture visual showing one of
// four faces (normal, pressed, highlighted under the pointer, disabled) with a click sound,
// and VLRolloverButtonMouseInterpreter, which turns the pointer's moves and clicks over that
// picture into faces and callbacks, repeating a callback while the button is held down.
#pragma once

#include <cstdint>

#include "MM2DPictureVisual.h"
#include "MMGenericScript.h"
#include "MMMouseInterpreter.h"
#include "MMPictureCollection.h"
#include "MMSoundCollection.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLUIBaseMolecule.h"

class MMScene;
class VLRolloverButtonMolecule;
class VLSoundManager;

// A rollover button's script item: layer, location, the four faces and the click sound.
typedef MMScriptID MMScriptedVLRolloverButtonID;

// Mouse rule (flags: 1 held, 2 pressed, 4 released; "on" is the visual's picture hit test):
//
//   state      event                      faces and callbacks                  next, result
//   disabled   any                        none                                 -, false
//   idle       pressed bit                pressed face, press callback         following, true
//   idle       no pressed bit             highlighted face                     idle, false
//   following  pressed or held, comes on  re-enter callback, pressed face      following, true
//   following  pressed or held, goes off  leave callback, normal face          following, true
//   following  held, on, 300 ms passed    mouse-down callback (the repeat)     following, true
//   following  released on                click callback, sound, highlighted   idle, false
//   following  released off               release-outside callback, normal     idle, false
//   following  neither bit                none                                 idle, false
//
// A callback may disable the button: the button then shows its disabled face and follows
// no press. Disabling also ends a followed press, so that the next press after enabling
// is a new one.
class VLRolloverButtonMouseInterpreter : public MMMouseInterpreter {
public:
    static constexpr int32_t cMouseDownCallbackFrequency = 300; // ms between repeats

    enum CallbackKind : int32_t {
        cActivateCallback = 0,
        cDeactivateCallback,
        cPressCallback,
        cClickCallback,
        cReleaseOutsideCallback,
        cReenterCallback,
        cLeaveCallback,
        cMouseDownCallback, // the repeat while held
        cCallbackCount,
    };

    VLRolloverButtonMouseInterpreter(MMScene* scene, VLSoundManager* soundManager,
                                     UUOwned<UUCallback> click, VLRolloverButtonMolecule* button,
                                     MMSoundID clickSound);

    void Enable() { mDisabled = false; }
    // Also ends a press being followed.
    void Disable();
    bool IsDisabled() const { return mDisabled; }
    bool IsPressed() const { return mPressed; }

    // The callback replaces (deletes) the one of that kind; an empty owner removes it.
    void SetCallback(CallbackKind kind, UUOwned<UUCallback> callback);
    void SetMouseDownCallback(UUOwned<UUCallback> callback) {
        SetCallback(cMouseDownCallback, callback);
    }
    void SetVisual(MM2DPictureVisual* visual) { mVisual = visual; }

    bool ProcessEvent(MMMouseEvent const& event) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    bool FollowPress(MMMouseEvent const& event);
    void EndPress(MMMouseEvent const& event);
    bool IsOnButton(UUPointBase<> point) const;
    void Run(CallbackKind kind);
    // Shows the face, or the disabled face once a callback has disabled the button.
    void ShowFace(int32_t state);

    VLSoundManager* mSoundManager;     // borrowed: the scene's
    MMSoundID mClickSound;             // -1: none
    VLRolloverButtonMolecule* mButton; // borrowed: owns the interpreter
    MM2DPictureVisual* mVisual;        // borrowed: the button's
    bool mPressed = false;
    bool mDisabled = false;
    bool mInside = false;
    UUOwned<UUCallback> mCallbacks[cCallbackCount];
    int32_t mLastMouseDownTime = 0;
};

class VLRolloverButtonMolecule : public VLUIBaseMolecule {
public:
    enum ButtonState : int32_t {
        cNormal = 0,
        cPressed = 1,
        cHighlighted = 2,
        cDisabled = 3,
    };

    // Script offsets of a button's item (record 0).
    static constexpr int16_t cLayerOffset = 0;
    static constexpr int16_t cLocationOffset = 4;
    static constexpr int16_t cFacesOffset = 8; // four picture ids in face order
    static constexpr int16_t cClickSoundOffset = 24;

    // Reads the button's item; a missing or short item makes a button without faces.
    VLRolloverButtonMolecule(MMScene* scene, VLSoundManager* soundManager,
                             MMScriptedVLRolloverButtonID id, UUOwned<UUCallback> click);
    VLRolloverButtonMolecule(MMScene* scene, VLSoundManager* soundManager,
                             UUOwned<UUCallback> click, int32_t layer, UUPointBase<> location,
                             MMPictureID normal, MMPictureID pressed, MMPictureID highlighted,
                             MMPictureID disabled, MMSoundID clickSound);
    // Takes the visual out of the enclosure, then the interpreter goes (deactivated first).
    ~VLRolloverButtonMolecule() override;

    void SetState(ButtonState state);
    // Shows the normal face.
    void SetPictures(MMPictureID normal, MMPictureID pressed, MMPictureID highlighted,
                     MMPictureID disabled);
    // Both act even when the state does not change.
    void Disable();
    void Enable();
    bool IsDisabled() const { return mInterpreter->IsDisabled(); }
    void SetLayer(int32_t layer) { mVisual->SetLayer(layer); }

    VLRolloverButtonMouseInterpreter* GetInterpreter() const { return mInterpreter.Get(); }
    MM2DPictureVisual* GetVisual() const { return mVisual.Get(); }
    MMPictureID GetPicture(ButtonState state) const { return mPictures[state]; }

protected:
    void ChangeVisibility(MMVisibility visibility) override;

private:
    void Initialize(VLSoundManager* soundManager, UUOwned<UUCallback> click, int32_t layer,
                    UUPointBase<> location, MMPictureID normal, MMPictureID pressed,
                    MMPictureID highlighted, MMPictureID disabled, MMSoundID clickSound);

    UUOwned<MM2DPictureVisual> mVisual;
    UUVector<MMPictureID> mPictures;
    UUOwned<VLRolloverButtonMouseInterpreter> mInterpreter;
};
