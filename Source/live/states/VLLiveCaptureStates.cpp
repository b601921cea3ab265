// The capture modes' waiting and working states.
#include "VLLiveCaptureStates.h"

#include "MMStage.h"
#include "MMGenericScript.h"
#include "RUMessage.h"
#include "RUVideoConfiguration.h"
#include "VLCaptureOutcome.h"
#include "VLCutTimeLapseRecovery.h"
#include "VLDefaultNameUtilities.h"
#include "VLLiveAct.h"
#include "VLLiveCameraChoice.h"
#include "VLLiveScene.h"
#include "VLLiveWaitCursor.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLSnapshotWriter.h"
#include "VLSoundManager.h"

namespace {

// Runs the live screen's capture modes as pairs of states, one waiting for input and one working.
// A waiting state shows its mode's button and turns events into the next state, while a working
// state does its job from Enter. The snapshot is taken within Enter and its outcome queued; a
// recording or series goes on after Enter and ends through CaptureDone, which the controller calls
// with the result. The mode value picks folder, prefix, library and neighbouring states, so the
// shared classes need little code of their own for each mode. Folders, limits and intervals are
// read from the preferences at each start.
constexpr int32_t cNoticeType = 0;
constexpr int32_t cNoticeContext = 4;
// Offsets of the button records the click sounds are read from.
constexpr int16_t cRolloverSoundOffset = 24;
constexpr int16_t cToggleFirstItemOffset = 0;
constexpr int16_t cToggleItemButtonOffset = 4;

void ShowNotice(long message) {
    RUMessage::Activate(cNoticeType, cNoticeContext, int32_t(message), VLLiveScene::cMessageTitle);
}

// The snapshot button's click sound, or the capture toggle's (its first item's).
MMSoundID ClickSound(const VLLiveScene& scene, bool snapshot) {
    MMScriptID button;
    if (snapshot) {
        button = scene.mSceneScript.GetScriptIDAt(0, VLLiveScene::cSnapshotButtonOffset);
    } else {
        // The toggle is followed through two records: the ID at offset 0 names its first item, and
        // the ID at offset 4 of that item names the button whose sound is read.
        MMGenericScript toggle(
            scene.mSceneScript.GetScriptIDAt(0, VLLiveScene::cCaptureButtonOffset));
        MMGenericScript item(toggle.GetScriptIDAt(0, cToggleFirstItemOffset));
        button = item.GetScriptIDAt(0, cToggleItemButtonOffset);
    }
    return MMSoundID(MMGenericScript(button).GetLongAt(0, cRolloverSoundOffset));
}

void PlayClickSound(VLLiveScene* scene, bool snapshot) {
    // Without a scene or a sound manager the click is silent, and the caller still goes on to its
    // own action.
    if (scene && scene->GetSoundManager())
        scene->GetSoundManager()->PlaySoundEffect(ClickSound(*scene, snapshot),
                                                  UUOwned<UUCallback>(), false);
}

// Where one mode's preferences are found. defaultFolder is a pointer to a member, so the static
// table can name a default that is read later from whichever preference manager is in use.
struct ModeKeys {
    const char* folder;
    UUFixedSizeString<256> VLPreferenceManager::*defaultFolder;
    const VLTextPreference* prefix;
};

const ModeKeys& KeysOf(VLLiveModeLibraries::Mode mode) {
    // Indexed directly by the Mode value, so the rows must stay in the order still (0), video (1),
    // time lapse (2). A new mode needs a row here and in the state tables below.
    static const ModeKeys keys[] = {
        {VLPreferenceKeys::cStillImageFolder, &VLPreferenceManager::mDefaultStillFolder,
         &VLPreferenceKeys::cStillImageFilenamePrefix},
        {VLPreferenceKeys::cVideoImageFolder, &VLPreferenceManager::mDefaultVideoFolder,
         &VLPreferenceKeys::cVideoCaptureFilenamePrefix},
        {VLPreferenceKeys::cTimeLapseImageFolder, &VLPreferenceManager::mDefaultTimeLapseFolder,
         &VLPreferenceKeys::cTimeLapseFilenamePrefix},
    };
    return keys[mode];
}

// The mode's folder and file-name prefix from the preferences.
bool ReadFolderAndPrefix(VLLiveAct* act, VLLiveModeLibraries::Mode mode, UUDirectory* folder,
                         UUFixedSizeString<256>* prefix) {
    VLPreferenceManager* preferences = act ? act->GetPreferenceManager() : nullptr;
    // Callers treat false as a failed snapshot or start, so nothing is captured without
    // preferences to say where it goes.
    if (!preferences)
        return false;
    const ModeKeys& keys = KeysOf(mode);
    preferences->GetFolder(keys.folder, (preferences->*keys.defaultFolder).GetString(), *folder);
    preferences->GetString(*keys.prefix, *prefix);
    return true;
}

int32_t Number(VLLiveAct* act, const VLNumberPreference& preference) {
    // The preference's own default is the answer when there is no act or no manager, and it is
    // also what GetNumber is handed to start with.
    int32_t value = preference.defaultValue;
    if (act && act->GetPreferenceManager())
        act->GetPreferenceManager()->GetNumber(preference, &value);
    return value;
}

void Refresh(VLLiveScene* scene, VLLiveModeLibraries::Mode mode) {
    // For gives null when nothing is installed and there is no scene, so a refresh is then simply
    // skipped.
    if (VLLiveModeLibraries* libraries = VLLiveModeLibraries::For(scene))
        libraries->Refresh(mode);
}

} // namespace

VLLiveWaitForInputState::VLLiveWaitForInputState(VLStateEventAct* act,
                                                 VLLiveModeLibraries::Mode mode)
    : VLLiveState(act), mMode(mode) {}

// The three lookups from here on share one scheme, a table indexed by mMode. For video (1) they
// give cVideoCaptureModeWaitForInputState, cVideoCaptureModeCaptureState and
// cVideoCaptureModeVideoPlayerEnabledState.
VLStateEnum VLLiveWaitForInputState::GetWaitState() const {
    static constexpr VLStateEnum states[] = {cStillImageModeWaitForInputState,
                                             cVideoCaptureModeWaitForInputState,
                                             cTimeLapseModeWaitForInputState};
    return states[mMode];
}

VLStateEnum VLLiveWaitForInputState::GetWorkingState() const {
    static constexpr VLStateEnum states[] = {cStillImageModeTakeSnapshotState,
                                             cVideoCaptureModeCaptureState,
                                             cTimeLapseModeCaptureState};
    return states[mMode];
}

VLStateEnum VLLiveWaitForInputState::GetViewerState() const {
    static constexpr VLStateEnum states[] = {cStillImageModeViewerEnabledState,
                                             cVideoCaptureModeVideoPlayerEnabledState,
                                             cTimeLapseModeVideoPlayerEnabledState};
    return states[mMode];
}

void VLLiveWaitForInputState::Enter() {
    VLState::Enter();
    VLLiveScene* scene = GetScene();
    if (!scene)
        return;
    // The camera was released on the way here (an unplug handled before the outcome of a
    // snapshot or a capture): there is nothing to wait with, and camera start-up decides.
    if (!IsCameraInitialized())
        PostEventToGotoState(cInitializeVideoControlState);
    // Reached even when the event above was posted, so the screen is set up in full until that
    // event is handled.
    ShowButtons();
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    // The order of the tests matters: size is filled by GetCurrentVideoCaptureDevice and may be
    // compared only after that call has succeeded. No configuration, no current device or another
    // size all lead to the ordinary background.
    if (scene->mVideoConfiguration &&
        scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(id, size) &&
        size == VLLiveCameraChoice::cHighResSize)
        scene->ShowHiResBackgroundPicture();
    else
        scene->ShowNoLiveFeedBackgroundPicture();
}

// Shows one of the two buttons and hides the other: still mode gives the snapshot button 1 and the
// capture button 0, the other modes the reverse. The scene is used unchecked, so a caller must
// have tested it, as Enter does.
void VLLiveWaitForInputState::ShowButtons() {
    VLLiveScene* scene = GetScene();
    bool still = mMode == VLLiveModeLibraries::cStillMode;
    if (scene->mCaptureButton)
        scene->mCaptureButton->SetVisibility(MMVisibility(still ? 0 : 1));
    if (scene->mSnapshotButton)
        scene->mSnapshotButton->SetVisibility(MMVisibility(still ? 1 : 0));
    // Only the button that this mode shows is enabled; the hidden one keeps the state it had.
    if (still && scene->mSnapshotButton)
        scene->mSnapshotButton->Enable();
    if (!still && scene->mCaptureButton)
        scene->mCaptureButton->Enable();
    if (scene->mImageAdjustmentsButton)
        scene->mImageAdjustmentsButton->Enable();
    if (scene->mFullScreenButton)
        scene->mFullScreenButton->Enable();
}

// Undoes just the full-screen button's Enable from ShowButtons. The other buttons stay enabled for
// the state that follows.
void VLLiveWaitForInputState::Leave() {
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFullScreenButton)
        scene->mFullScreenButton->Disable();
    VLState::Leave();
}

void VLLiveWaitForInputState::HandleHardwareUnplug() {
    VLLiveState::HandleHardwareUnplug();
    if (VLLiveScene* scene = GetScene())
        scene->DestroyImageAdjustmentsDialog();
    // With a dialog still open the move to camera start-up is put off. The dialog's OK and Cancel
    // handlers make it later, when they find the camera not initialised.
    if (!IsDialogOpen())
        SetNextState(cInitializeVideoControlState);
}

// Acts as a press of the mode's on-screen button, sound included, but is ignored under an open
// dialog. The sound has to be started first, while this state and its scene are still current.
void VLLiveWaitForInputState::HandleHardwareButtonPress() {
    if (IsDialogOpen())
        return;
    PlayClickSound(GetScene(), mMode == VLLiveModeLibraries::cStillMode);
    SetNextState(GetWorkingState());
}

void VLLiveWaitForInputState::HandleFullscreenModeButtonClick() {
    if (!IsDialogOpen())
        SetNextState(cStreamingLiveFeedFullScreenState);
}

void VLLiveWaitForInputState::HandleF8KeyPressed() {
    HandleFullscreenModeButtonClick();
}

void VLLiveWaitForInputState::HandleCollectionItemClicked() {
    SetNextState(GetViewerState());
}

// Choosing the mode already on screen does nothing: in video mode the video item asks for state
// cVideoCaptureModeWaitForInputState, which equals GetWaitState(). Any other state is passed on.
void VLLiveWaitForInputState::GoUnlessCurrent(VLStateEnum state) {
    if (state != GetWaitState())
        SetNextState(state);
}

void VLLiveWaitForInputState::HandleDialogCancelButtonClick() {
    VLLiveState::HandleDialogCancelButtonClick();
    // Catches up on an unplug that came while the dialog was open, when HandleHardwareUnplug left
    // the state unchanged.
    if (!IsCameraInitialized())
        SetNextState(cInitializeVideoControlState);
}

void VLLiveWaitForInputState::HandleDialogOKButtonClick() {
    VLLiveState::HandleDialogOKButtonClick();
    if (!IsCameraInitialized())
        SetNextState(cInitializeVideoControlState);
}

void VLLiveWaitForInputState::FollowPreferredFolder() {
    if (VLLiveScene* scene = GetScene()) {
        if (mMode == VLLiveModeLibraries::cStillMode)
            scene->ReActivateStillImagePictureLibrary();
        else if (mMode == VLLiveModeLibraries::cVideoMode)
            scene->ReActivateVideoLibrary();
        else
            scene->ReActivateTimeLapseLibrary();
    }
}

void VLLiveStillImageModeWaitForInputState::HandleStillImagePreferenceDialogOKButtonClick() {
    // The object lives until the handler returns, so it spans both the library's change of folder
    // and the base handler. The video and time-lapse handlers below do the same.
    VLLiveWaitCursor wait(GetAct());
    FollowPreferredFolder();
    VLLiveState::HandleStillImagePreferenceDialogOKButtonClick();
}

void VLLiveVideoCaptureModeWaitForInputState::HandleVideoPreferenceDialogOKButtonClick() {
    VLLiveWaitCursor wait(GetAct());
    FollowPreferredFolder();
    VLLiveState::HandleVideoPreferenceDialogOKButtonClick();
}

void VLLiveTimeLapseModeWaitForInputState::HandleTimeLapsePreferenceDialogOKButtonClick() {
    VLLiveWaitCursor wait(GetAct());
    FollowPreferredFolder();
    VLLiveState::HandleTimeLapsePreferenceDialogOKButtonClick();
}

void VLLiveStillImageModeTakeSnapshotState::Enter() {
    VLState::Enter();
    VLLiveScene* scene = GetScene();
    // Starts as a failure, so a missing scene, capture control or preference manager ends in the
    // notice without Take being called. Only Take can replace it, with 0 for success.
    int32_t message = VLSnapshotWriter::cGrabFailedMessage;
    VLSnapshotWriter::Settings settings;
    if (scene && scene->mVideoCaptureControl &&
        ReadFolderAndPrefix(GetAct(), VLLiveModeLibraries::cStillMode, &settings.folder,
                            &settings.prefix)) {
        settings.fileType = cJPEGFileTypeItem;
        // The act and its preference manager need no test here, because ReadFolderAndPrefix
        // returns true only when both exist.
        GetAct()->GetPreferenceManager()->GetStillImageFileType(&settings.fileType);
        VLControllerFrameSource source(*scene->mVideoCaptureControl);
        message = VLSnapshotWriter::Take(source, settings, nullptr);
    }
    if (message == 0) {
        // The library is refreshed before the event is queued, so the new picture can be listed by
        // the time the waiting state returns.
        Refresh(scene, VLLiveModeLibraries::cStillMode);
        PostOwn(this, &VLLiveStillImageModeTakeSnapshotState::HandleSuccessfulSnapshot);
    } else if (GetEventQueue()) {
        // The message travels as the event's argument, so the notice is shown when the queue
        // delivers it and not from inside Enter.
        GetEventQueue()->Queue(
            RUMakeEvent<RUClassEvent1Parameter<VLLiveStillImageModeTakeSnapshotState>>(
                &VLLiveStillImageModeTakeSnapshotState::HandleUnsuccessfulSnapshot, message));
    }
}

void VLLiveStillImageModeTakeSnapshotState::HandleUnsuccessfulSnapshot(long message) {
    ShowNotice(message);
    SetNextState(cStillImageModeWaitForInputState);
}

VLLiveCaptureState::VLLiveCaptureState(VLStateEventAct* act, VLLiveModeLibraries::Mode mode)
    : VLLiveState(act), mMode(mode) {}

// Only two modes capture over time, so whatever is not video is taken as time lapse; this class
// must not be built with the still mode.
VLStateEnum VLLiveCaptureState::GetWaitState() const {
    return mMode == VLLiveModeLibraries::cVideoMode ? cVideoCaptureModeWaitForInputState
                                                    : cTimeLapseModeWaitForInputState;
}

void VLLiveCaptureState::Enter() {
    VLState::Enter();
    VLLiveScene* scene = GetScene();
    // Stays at -1 when there is no scene or no control, which takes the same path as a start
    // refused by StartCapture.
    int32_t started = -1;
    if (scene && scene->mVideoCaptureControl)
        started = StartCapture(
            *scene->mVideoCaptureControl,
            UUOwned<RUVideoCaptureControl::ResultCallback>(
                VLMakeOwned<RUClassOneArgumentCallback<VLLiveCaptureState, RUVideoCaptureResult>>(
                    this, &VLLiveCaptureState::CaptureDone)));
    // Returns before any widget is raised or the mouse catcher enabled. The state itself is left
    // later, when the posted failure is handled.
    if (started != 0) {
        PostStartFailed(started);
        return;
    }
    // The scene is known to exist here, since started can be 0 only after StartCapture ran on its
    // control.
    if (scene->mCaptureButton) {
        scene->mCaptureButton->SetActiveToggleButton(VLLiveScene::cStopCaptureItem);
        scene->mCaptureButton->SetLayer(cRaisedLayer);
    }
    // The catcher's layer 8 lies between the raised 16 and the normal 2, so the stop button stays
    // within reach while widgets left at 2 are covered.
    scene->EnableMouseCatcher(cMouseCatcherLayer);
    // With the adjustments dialog already open its button stays at the normal layer, as it does
    // when the dialog is opened during the capture.
    if (scene->mImageAdjustmentsButton && !scene->IsImageAdjustmentsDialogCreated())
        scene->mImageAdjustmentsButton->SetLayer(cRaisedLayer);
}

void VLLiveCaptureState::Leave() {
    if (VLLiveScene* scene = GetScene()) {
        if (scene->mImageAdjustmentsButton)
            scene->mImageAdjustmentsButton->SetLayer(cNormalLayer);
        if (scene->mCaptureButton)
            scene->mCaptureButton->SetLayer(cNormalLayer);
        scene->DisableMouseCatcher();
        // After a result has arrived the control is normally no longer in the capturing state and
        // nothing is stopped. The test matters when the state is left by another way while frames
        // are still being taken.
        if (scene->mVideoCaptureControl && IsCapturing(*scene->mVideoCaptureControl))
            StopCapture(*scene->mVideoCaptureControl);
        // Comes after the stop, so that the library is not read while the capture has yet to be
        // told to end.
        Refresh(scene, mMode);
        if (scene->mCaptureButton)
            scene->mCaptureButton->SetActiveToggleButton(VLLiveScene::cStartCaptureItem);
    }
    VLState::Leave();
}

// Only asks the control to stop. The state does not change here but in CaptureDone, once the
// result comes, so the button may be pressed without losing the outcome.
void VLLiveCaptureState::HandleStopCaptureButtonClick() {
    VLLiveScene* scene = GetScene();
    if (scene && scene->mVideoCaptureControl)
        StopCapture(*scene->mVideoCaptureControl);
}

void VLLiveCaptureState::HandleHardwareButtonPress() {
    PlayClickSound(GetScene(), false);
    HandleStopCaptureButtonClick();
}

void VLLiveCaptureState::HandleImageAdjustmentButtonClick() {
    VLLiveScene* scene = GetScene();
    // Puts the button back under the mouse catcher while its dialog is up, so it cannot be clicked
    // again; HandleDialogOKButtonClick raises it once more.
    if (scene && scene->mImageAdjustmentsButton)
        scene->mImageAdjustmentsButton->SetLayer(cNormalLayer);
    VLLiveState::HandleImageAdjustmentButtonClick();
}

void VLLiveCaptureState::HandleDialogOKButtonClick() {
    VLLiveState::HandleDialogOKButtonClick();
    VLLiveScene* scene = GetScene();
    if (scene && scene->mImageAdjustmentsButton)
        scene->mImageAdjustmentsButton->SetLayer(cRaisedLayer);
}

void VLLiveCaptureState::CaptureDone(RUVideoCaptureResult result) {
    VLCaptureOutcome::Effect effect =
        VLCaptureOutcome::ForStatus(result.mStatus, GetFailedMessage(), GetWaitState());
    // The message is tested first, because a failure with a notice also has the waiting state as
    // its next one. Status 3 gives message 269 and the notice, status 0 gives no message and the
    // waiting state, and status 4 gives no message but camera initialisation, which takes the last
    // branch.
    if (effect.message != 0)
        HandleUnsuccessfulCapture(effect.message);
    else if (effect.next == GetWaitState())
        HandleSuccessfulCapture();
    else
        PostEventToGotoState(effect.next);
}

void VLLiveCaptureState::HandleSuccessfulCapture() {
    PostEventToGotoState(GetWaitState());
}

// Reached in two ways: directly from CaptureDone, and through the event that PostFailure queues
// for a failed start. The long parameter fits that event.
void VLLiveCaptureState::HandleUnsuccessfulCapture(long message) {
    ShowNotice(message);
    PostEventToGotoState(GetWaitState());
}

int32_t VLLiveVideoCaptureModeCaptureState::GetFailedMessage() const {
    return VLCaptureOutcome::cVideoFailedMessage;
}

int32_t VLLiveVideoCaptureModeCaptureState::StartCapture(
    RUVideoCaptureControl& control, UUOwned<RUVideoCaptureControl::ResultCallback> callback) {
    UUDirectory folder;
    UUFixedSizeString<256> prefix;
    if (!ReadFolderAndPrefix(GetAct(), VLLiveModeLibraries::cVideoMode, &folder, &prefix))
        return -1;
    RUVideoCaptureRequest request;
    request.mTargetFile =
        VLDefaultNameUtilities::ComputeNextAvailableFilename(folder, prefix, "mov", false);
    // An empty name means that no target could be formed, and the start fails before the control
    // is touched.
    if (request.mTargetFile.GetString()[0] == '\0')
        return -1;
    // The preference counts seconds and the request milliseconds: 90 becomes 90000, while 0 or
    // less becomes 0, a recording without a limit.
    request.mMaximumDuration = VLCaptureOutcome::RecordingLimit(
        Number(GetAct(), VLPreferenceKeys::cVideoCaptureMaxRecordingTime));
    return control.StartCapture(request, false, callback);
}

int32_t VLLiveTimeLapseModeCaptureState::GetFailedMessage() const {
    return VLCaptureOutcome::cTimeLapseFailedMessage;
}

int32_t VLLiveTimeLapseModeCaptureState::StartCapture(
    RUVideoCaptureControl& control, UUOwned<RUVideoCaptureControl::ResultCallback> callback) {
    UUDirectory folder;
    UUFixedSizeString<256> prefix;
    if (!ReadFolderAndPrefix(GetAct(), VLLiveModeLibraries::cTimeLapseMode, &folder, &prefix))
        return -1;
    // Has to run before the new target's name is computed. If the cut series becomes tlm0002.mov,
    // that name is then taken and the new series gets a later one.
    VLCutTimeLapseRecovery::Recover(folder, prefix); // a series cut off keeps its number
    int32_t interval = 0;
    // One minute and 30 seconds give 90000. 600 hours would give 2160000000, above the largest
    // interval of 2147483647, so the start fails with -1 and the general time-lapse notice.
    if (!VLCaptureOutcome::TimeLapseInterval(
            Number(GetAct(), VLPreferenceKeys::cTimeLapseHourInterval),
            Number(GetAct(), VLPreferenceKeys::cTimeLapseMinuteInterval),
            Number(GetAct(), VLPreferenceKeys::cTimeLapseSecondInterval), &interval))
        return -1;
    // Has a result of its own, so that StartFailedMessage can choose the notice about the zero
    // interval over the general one.
    if (interval == 0) // refused as the time-lapse dialog refuses it
        return VLCaptureOutcome::cZeroIntervalRefused;
    UUFileSystemString<256> target =
        VLDefaultNameUtilities::ComputeNextAvailableFilename(folder, prefix, "mov", false);
    int32_t count = Number(GetAct(), VLPreferenceKeys::cTimeLapseRecordingCount);
    // A negative count must be turned away before the cast below, where -1 would become 4294967295
    // frames.
    if (target.GetString()[0] == '\0' || count < 0)
        return -1;
    return control.StartTimeLapseCapture(target, uint32_t(count), interval, cFramesPerSecond,
                                         callback);
}
