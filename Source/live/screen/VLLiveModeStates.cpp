// The camera handling of the waiting and viewer states.
#include "VLLiveModeStates.h"

#include "VLLiveCameraChoice.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLLiveScene.h"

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
