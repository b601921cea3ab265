// The base of the live screen's thirteen states: the state keys, one virtual handler per
// event the live screen queues (a click, a key, a camera report, a dialog's OK or Cancel),
// what the base does for each, and the open preference dialog a state holds; and the base of
// the live sets with the three mode sets that activate their mode's library.
//
// Base handlers: HandleHardwareUnplug releases the camera and rebuilds the configuration;
// HandleFileMenuFolderButtonClick shows the file popup; HandleImageAdjustmentButtonClick
// opens the image adjustments dialog while a camera runs; HandleDialogCancelButtonClick
// closes the preference dialog; HandleDialogOKButtonClick closes it and the image
// adjustments dialog; every other handler does nothing, so any event may arrive in any state.
#pragma once

#include "MMMolecule.h"
#include "RUEvent.h"
#include "UUOwned.h"
#include "VLState.h"

class VLImageAdjustmentsRequests;
class VLLiveAct;
class VLPreferenceManager;
class VLLiveScene;

// The keys of the live states. There is no state 13: the help button asks for it.
enum VLLiveStateKey : VLStateEnum {
    cStartupState = 0,
    cInitializeVideoControlState = 1,
    cStillImageModeWaitForInputState = 2,
    cStillImageModeTakeSnapshotState = 3,
    cStillImageModeViewerEnabledState = 4,
    cVideoCaptureModeWaitForInputState = 5,
    cVideoCaptureModeCaptureState = 6,
    cVideoCaptureModeVideoPlayerEnabledState = 7,
    cTimeLapseModeWaitForInputState = 8,
    cTimeLapseModeCaptureState = 9,
    cTimeLapseModeVideoPlayerEnabledState = 10,
    cStreamingLiveFeedFullScreenState = 11,
    cStillImageFullScreenState = 12,
    cLiveStateCount = 13
};

class VLLiveState : public VLState {
public:
    explicit VLLiveState(VLStateEventAct* act) : VLState(act) {}
    // The open preference dialog is finalized and deleted.
    ~VLLiveState() override;

    // Null when the act is not the live act, or it has no live scene.
    VLLiveAct* GetAct() const;
    VLLiveScene* GetScene() const;

    void Enter() override { VLState::Enter(); }
    void Leave() override { VLState::Leave(); }

    virtual void HandleHardwareUnplug();
    virtual void HandleHardwareButtonPress() {}
    virtual void HandleSnapshotButtonClick() {}
    virtual void HandleStartCaptureButtonClick() {}
    virtual void HandleStopCaptureButtonClick() {}
    virtual void HandleFileMenuFolderButtonClick();
    virtual void HandleFileMenuSaveAsSelected() {}
    virtual void HandleFileMenuRenameSelected() {}
    virtual void HandleFileMenuDeleteSelected() {}
    virtual void HandleFullscreenModeButtonClick() {}
    virtual void HandleDeleteKeyPressed() {}
    virtual void HandleEscapeKeyPressed() {}
    virtual void HandleF8KeyPressed() {}
    virtual void HandleLeftArrowKeyPressed() {}
    virtual void HandleRightArrowKeyPressed() {}
    virtual void HandleUpArrowKeyPressed() {}
    virtual void HandleDownArrowKeyPressed() {}
    virtual void HandleVideoDeviceAttachedNotification() {}
    virtual void HandleVideoDisplayChange() {}
    virtual void HandleStillImageModeSelected() {}
    virtual void HandleVideoModeSelected() {}
    virtual void HandleTimeLapseModeSelected() {}
    virtual void HandleCollectionItemClicked() {}
    virtual void HandleStillViewerClicked() {}
    virtual void HandleVideoPlayerClicked() {}
    virtual void HandleBackgroundPictureClicked() {}
    virtual void HandleImageAdjustmentButtonClick();
    // The preference dialogs: opened into the state's dialog, and their OK applied to the
    // camera and the libraries (VLLiveStateSettings.cpp).
    virtual void HandleCameraSettingsPreferenceButtonClick();
    virtual void HandleStillImagePreferenceButtonClick();
    virtual void HandleVideoPreferenceButtonClick();
    virtual void HandleTimeLapsePreferenceButtonClick();
    virtual void HandleCameraSettingsPreferenceDialogOKButtonClick(bool resolutionChanged,
                                                                   bool second,
                                                                   bool lightSourceChanged);
    virtual void HandleStillImagePreferenceDialogOKButtonClick();
    virtual void HandleVideoPreferenceDialogOKButtonClick();
    virtual void HandleTimeLapsePreferenceDialogOKButtonClick();
    // The stored settings, and the stored light source and gains, sent to a ZR camera.
    void SetImageAdjustments(VLImageAdjustmentsRequests& adjustments,
                             VLPreferenceManager* preferences);
    void UpdateLightSourceCameraSettings();
    // A ZR camera just started: its stored light source, then its stored settings.
    void ApplyStoredCameraSettings();
    virtual void HandleDialogCancelButtonClick();
    virtual void HandleDialogOKButtonClick();

    // A dialog is open while the state holds one; setting another (or null) finalizes and
    // deletes the one held.
    bool IsDialogOpen() const { return !mPreferenceDialog.IsEmpty(); }
    void SetPreferenceDialog(UUOwned<MMMolecule> dialog);
    MMMolecule* GetPreferenceDialog() const { return mPreferenceDialog.Get(); }

    // The live scene's capture controller is initialised.
    bool IsCameraInitialized() const;
    // Appends the event of a handler to the act's queue.
    void Post(void (VLLiveState::*handler)());
    // Appends the event of a handler of one state class: dropped when another state is
    // current at its dispatch.
    template <class C> void PostOwn(C*, void (C::*handler)()) {
        if (GetEventQueue())
            GetEventQueue()->Queue(RUMakeEvent<RUClassEvent<C>>(handler));
    }

protected:
    UUOwned<MMMolecule> mPreferenceDialog;
    // The camera picture is drawn over the stage: while a preference dialog is open the
    // preview is hidden so that the dialog shows, and shown again when it closes. States
    // whose screen draws more over the stage hide that too.
    bool mPreviewHiddenForDialog = false;
    virtual void HidePreviewForDialog(bool hide);
};

// An event that calls a handler of the current live state.
inline UURefCount<RUEvent> VLLiveEvent(void (VLLiveState::*handler)()) {
    return RUMakeEvent<RUClassEvent<VLLiveState>>(handler);
}

// A callback that appends the handler's event to the queue on every run.
UUOwned<UUCallback> VLLiveQueueCallback(RUEventQueue* queue, void (VLLiveState::*handler)());

class VLLiveSet : public VLSet {
public:
    explicit VLLiveSet(VLStateEventAct* act) : VLSet(act) {}
    VLLiveAct* GetAct() const;
};

// Each mode set activates its library on the folder its preference names when one of its
// states becomes current and deactivates it when the machine leaves them all.
class VLLiveModeSet : public VLLiveSet {
public:
    enum Mode { cStillMode, cVideoMode, cTimeLapseMode };
    VLLiveModeSet(VLStateEventAct* act, Mode mode) : VLLiveSet(act), mMode(mode) {}
    void Enter() override;
    void Leave() override;

private:
    Mode mMode;
};

class VLLiveStillModeSet : public VLLiveModeSet {
public:
    explicit VLLiveStillModeSet(VLStateEventAct* act) : VLLiveModeSet(act, cStillMode) {}
};

class VLLiveVideoModeSet : public VLLiveModeSet {
public:
    explicit VLLiveVideoModeSet(VLStateEventAct* act) : VLLiveModeSet(act, cVideoMode) {}
};

class VLLiveTimeLapseModeSet : public VLLiveModeSet {
public:
    explicit VLLiveTimeLapseModeSet(VLStateEventAct* act) : VLLiveModeSet(act, cTimeLapseMode) {}
};

// The viewer states' set: the live preview is hidden while one of them is current (so that
// the viewer, the player or the background shows where the camera's picture was) and shown
// again when the machine leaves them all.
class VLLiveViewerEnabledSet : public VLLiveSet {
public:
    using VLLiveSet::VLLiveSet;
    void Enter() override;
    void Leave() override;
};
