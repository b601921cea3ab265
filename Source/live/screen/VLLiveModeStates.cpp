// The camera handling of the waiting and viewer states.
#include "VLLiveModeStates.h"

#include "VLLiveCameraChoice.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLLiveScene.h"

// Picks the background picture and the next state for the waiting and viewer states. Entering the
// waiting state shows the high-resolution picture only when a current device is set to
// cHighResSize, and the viewer always shows the no-live-feed one.
void VLLiveWaitForInputState::Enter() {
    VLLiveState::Enter();
    VLLiveScene* scene = GetScene();
    if (!scene)
        return;
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    if (scene->mVideoConfiguration &&
        scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(id, size) &&
        size == VLLiveCameraChoice::cHighResSize)
        scene->ShowHiResBackgroundPicture();
    else
        scene->ShowNoLiveFeedBackgroundPicture();
}

void VLLiveWaitForInputState::HandleHardwareUnplug() {
    VLLiveState::HandleHardwareUnplug();
    // While a dialog is open no change of state is requested here, so the unplug alone does not
    // move the screen to camera initialisation.
    if (!IsDialogOpen())
        SetNextState(cInitializeVideoControlState);
}

void VLLiveViewerEnabledState::Enter() {
    VLLiveState::Enter();
    if (VLLiveScene* scene = GetScene())
        scene->ShowNoLiveFeedBackgroundPicture();
}

void VLLiveViewerEnabledState::HandleHardwareUnplug() {
    VLLiveState::HandleHardwareUnplug();
    if (!IsDialogOpen())
        SetNextState(cInitializeVideoControlState);
}
