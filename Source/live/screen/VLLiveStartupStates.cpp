// Start-up and camera initialisation of the live screen.
#include "VLLiveStartupStates.h"

#include "RUMessage.h"
#include "RUVideoCaptureControl.h"
#include "VLCutTimeLapseRecovery.h"
#include "VLGraphicsUtilities.h"
#include "VLLiveAct.h"
#include "VLLiveCameraChoice.h"
#include "VLLiveScene.h"
#include "VLLiveTimingLog.h"
#include "VLPreferenceManager.h"
#include "VLVistrelZRUtilities.h"

namespace {

// Takes the live screen to a running preview or, failing that, to the current mode's viewer. The
// start-up state recovers cut-off time-lapse series and asks the scene for a camera; the
// initialisation state then chooses device, size and compressor in that order, stores them in the
// scene's video configuration and starts the capture control with it. Neither Enter changes state
// itself: it posts an event whose handler picks the next state, for the most part through the mode
// table. The scene holds the configuration, the control and the resolution items that these steps
// share.
struct ModeRow {
    int32_t mode;
    VLStateEnum waiting;
    VLStateEnum viewer;
};

constexpr ModeRow cModes[] = {
    {0, cStillImageModeWaitForInputState, cStillImageModeViewerEnabledState},
    {1, cVideoCaptureModeWaitForInputState, cVideoCaptureModeVideoPlayerEnabledState},
    {2, cTimeLapseModeWaitForInputState, cTimeLapseModeVideoPlayerEnabledState},
};

const char* const cMotionJPEG = "Motion JPEG A";

} // namespace

VLStateEnum VLLiveCameraSetupState::WaitingStateOf(int32_t mode) {
    for (const ModeRow& row : cModes)
        if (row.mode == mode)
            return row.waiting;
    // State keys start at 0, so -1 can't be mistaken for one; callers test for a negative value
    // before they move on.
    return -1;
}

VLStateEnum VLLiveCameraSetupState::ViewerStateOf(int32_t mode) {
    for (const ModeRow& row : cModes)
        if (row.mode == mode)
            return row.viewer;
    return -1;
}

// Without a scene, or with a mode outside the table, no next state is set.
void VLLiveCameraSetupState::GoToWaitingState() {
    VLLiveScene* scene = GetScene();
    VLStateEnum next = scene ? WaitingStateOf(scene->GetCurrentMode()) : -1;
    if (next >= 0)
        SetNextState(next);
}

void VLLiveCameraSetupState::GoToViewerState() {
    VLLiveScene* scene = GetScene();
    VLStateEnum next = scene ? ViewerStateOf(scene->GetCurrentMode()) : -1;
    if (next >= 0)
        SetNextState(next);
}

void VLLiveCameraSetupState::ShowNotice(int32_t text) const {
    RUMessage::Activate(RUMessage::MessageType(0), RUMessage::MessageContext(4), text,
                        cMessageTitle);
}

// The handler is virtual, so the state current when the event is dispatched decides what an unplug
// does: the set-up states ignore it, while a state that keeps the base handler releases the
// camera.
void VLLiveCameraSetupState::InstallUnplugCallback() {
    VLLiveScene* scene = GetScene();
    if (scene && scene->mVideoCaptureControl && GetEventQueue())
        scene->mVideoCaptureControl->SetUnplugCallback(
            VLLiveQueueCallback(GetEventQueue(), &VLLiveState::HandleHardwareUnplug));
}

void VLLiveStartupState::Enter() {
    VLLiveCameraSetupState::Enter();
    if (GetAct() && GetAct()->GetPreferenceManager()) // series cut off by a crash or a kill
        VLCutTimeLapseRecovery::Recover(*GetAct()->GetPreferenceManager());
    VLLiveScene* scene = GetScene();
    if (scene && scene->AreAnyCamerasPluggedIn())
        PostOwn(this, &VLLiveStartupState::HandleCameraPluggedIn);
    else
        PostOwn(this, &VLLiveStartupState::HandleCameraNotPluggedIn);
}

void VLLiveStartupState::HandleCameraPluggedIn() {
    SetNextState(cInitializeVideoControlState);
}

void VLLiveStartupState::HandleCameraNotPluggedIn() {
    ShowNotice(cNoCameraMessage);
    InstallUnplugCallback();
    GoToViewerState();
}

// The previous camera's items go first, so that neither a failed size query nor a listing
// without devices leaves them on offer.
VLLiveInitializeVideoControlState::Choice
VLLiveInitializeVideoControlState::ChooseCamera(VLLiveScene* scene) const {
    Choice choice;
    scene->mCameraResolutions.Erase(0, scene->mCameraResolutions.GetSize());
    UUVector<RUVideoConfiguration::DeviceID> ids;
    if (!scene->mVideoConfiguration->GetVideoCaptureDevices(ids))
        return choice; // no capture channel: no camera to list
    UUVector<RUVideoConfiguration::Name> names;
    scene->mVideoConfiguration->GetVideoCaptureDevices(names);
    // The choice is made from ids and names together, but the index is applied to ids, so it has
    // to be a position in that list.
    int32_t index = VLLiveCameraChoice::ChooseDevice(ids, names);
    if (index < 0)
        return choice; // listed nothing
    choice.found = true;
    choice.id = ids[index];
    choice.isZR = VLVistrelZRUtilities::IsVistrelZRDevice(choice.id);
    return choice;
}

// The camera's items are emptied before its sizes are asked for, so a failed query never
// leaves the previous camera's items on offer.
RUVideoConfiguration::Size
VLLiveInitializeVideoControlState::ChooseSize(VLLiveScene* scene, const Choice& choice) const {
    scene->mCameraResolutions.Erase(0, scene->mCameraResolutions.GetSize());
    UUVector<RUVideoConfiguration::Size> sizes;
    // With no sizes there is nothing to match a preference against, so the start size is used and
    // the resolution items stay empty.
    if (!scene->mVideoConfiguration->GetNativeCameraVideoSizes(choice.id, sizes))
        return VLLiveCameraChoice::cStartSize;
    // The extra size has to be in the list before the items are built, because both the items and
    // the final capture size are worked out from it.
    if (choice.isZR)
        VLLiveCameraChoice::AddHighResSize(sizes);
    scene->mCameraResolutions = VLLiveCameraChoice::ResolutionItems(sizes);
    // 640x480 is the preference used when there is no preference manager; otherwise the manager is
    // handed the variable to fill in.
    VLDropdownMenuItemEnum preferred = cResolution640x480Item;
    if (VLAct* act = GetAct(); act && act->GetPreferenceManager())
        act->GetPreferenceManager()->GetCameraResolution(&preferred);
    return VLLiveCameraChoice::CaptureSize(sizes, scene->mCameraResolutions, preferred);
}

void VLLiveInitializeVideoControlState::ChooseCompressor(
    RUVideoConfiguration* configuration) const {
    UUVector<RUVideoConfiguration::Name> compressors;
    if (configuration->GetVideoCompressors(compressors) && !compressors.IsEmpty())
        configuration->SetCurrentVideoCompressor(compressors[0]);
    // Asked for by name whatever the query returned, even when it failed. It has to stay after the
    // first listed compressor is set, or that general choice would be the last one requested.
    configuration->SetCurrentVideoCompressor(RUVideoConfiguration::Name(cMotionJPEG));
}

int32_t VLLiveInitializeVideoControlState::StartPreview(VLLiveScene* scene,
                                                        const RUVideoConfiguration::Size& size,
                                                        bool isZR) {
    // The size goes in height first: a picture 640 wide and 480 high gives the box (0, 0, 480,
    // 640), which is then centred in the preview area.
    UUBoxBase<> bounds = VLGraphicsUtilities::GetNewCenteredBounds(
        UUBoxBase<>(0, 0, size.v, size.h), scene->GetPreviewArea(), true);
    RUVideoCaptureControl::Point location(bounds.top, bounds.left);
    RUVideoCaptureControl* camera = scene->mVideoCaptureControl.Get();
    // Installed ahead of Initialize, so the callback is already in place while the camera starts.
    // A failed start drops it, which is why Enter installs it again in that case.
    InstallUnplugCallback();
    int32_t result =
        camera->Initialize(scene->GetPreviewWindow(), location, *scene->mVideoConfiguration);
    if (result != 0)
        return result;
    camera->SetHardwareButtonPressCallback(
        VLLiveQueueCallback(GetEventQueue(), &VLLiveState::HandleHardwareButtonPress));
    // A camera can go away between being listed and this point. The picture is then not started,
    // yet 0 is still returned; the success handler looks for a current device before it chooses
    // the waiting state.
    if (scene->AreAnyCamerasPluggedIn()) {
        // The size comes from the centred bounds and not from the capture size, so the picture
        // fills the placed box even where the two differ. Height is again first: a box from 0 to
        // 480 down and 0 to 640 across gives (480, 640).
        camera->SetSize(
            RUVideoCaptureControl::Size(bounds.bottom - bounds.top, bounds.right - bounds.left));
        camera->Start();
        camera->SetVisibility(MMVisibility(1));
        VLLiveLogTime("live picture started");
    }
    if (isZR)
        ApplyStoredCameraSettings();
    return 0;
}

void VLLiveInitializeVideoControlState::Enter() {
    VLLiveCameraSetupState::Enter();
    VLLiveScene* scene = GetScene();
    // This also covers a missing scene. The handler then still shows its notice, but the move to
    // the viewer does nothing, as the mode can't be read.
    if (!scene || !scene->mVideoConfiguration || !scene->mVideoCaptureControl) {
        PostOwn(this, &VLLiveInitializeVideoControlState::HandleUnsuccessfulInitialization);
        return;
    }
    Choice choice = ChooseCamera(scene);
    if (!choice.found) {
        // Nothing to start: a controller initialised without a camera would count as running.
        PostOwn(this, &VLLiveInitializeVideoControlState::HandleNoCamera);
        return;
    }
    RUVideoConfiguration::Size size = ChooseSize(scene, choice);
    // Device, size and compressor must be set before StartPreview, which hands this configuration
    // to the capture control's Initialize.
    scene->mVideoConfiguration->SetCurrentVideoCaptureDevice(choice.id, size);
    ChooseCompressor(scene->mVideoConfiguration.Get());
    if (StartPreview(scene, size, choice.isZR) == 0) {
        PostOwn(this, &VLLiveInitializeVideoControlState::HandleSuccessfulInitialization);
    } else {
        // The failed start released the camera and its callbacks: a camera plugged in later
        // must still be heard.
        InstallUnplugCallback();
        PostOwn(this, &VLLiveInitializeVideoControlState::HandleUnsuccessfulInitialization);
    }
}

void VLLiveInitializeVideoControlState::HandleSuccessfulInitialization() {
    VLLiveScene* scene = GetScene();
    if (scene && scene->mVideoConfiguration &&
        scene->mVideoConfiguration->HasCurrentCaptureDevice())
        GoToWaitingState();
    else
        GoToViewerState();
}

void VLLiveInitializeVideoControlState::HandleNoCamera() {
    InstallUnplugCallback();
    GoToViewerState();
}

void VLLiveInitializeVideoControlState::HandleUnsuccessfulInitialization() {
    ShowNotice(cCameraStartFailedMessage);
    GoToViewerState();
}
