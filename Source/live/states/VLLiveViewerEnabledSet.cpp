// The viewer states' set, which hides the live preview while a viewer is shown.
#include "VLLiveAct.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLLiveScene.h"
#include "VLLiveStageAccess.h"
#include "VLLiveState.h"

namespace {

// The camera runs with a current capture device; null otherwise.
RUVideoCaptureControl* RunningCamera(VLLiveScene* scene) {
    if (!scene || !scene->mVideoCaptureControl || !scene->mVideoConfiguration)
        return nullptr;
    RUVideoCaptureControl* control = scene->mVideoCaptureControl.Get();
    if (!control->IsInitialized() || !scene->mVideoConfiguration->HasCurrentCaptureDevice())
        return nullptr;
    return control;
}

} // namespace

void VLLiveViewerEnabledSet::Enter() {
    VLLiveAct* act = GetAct();
    RUVideoCaptureControl* control = RunningCamera(act ? act->GetScene() : nullptr);
    if (!control || !control->GetVisibility())
        return;
    control->SetVisibility(MMVisibility(0));
    act->InvalidateOffscreenBox(control->GetDisplayBox());
}

void VLLiveViewerEnabledSet::Leave() {
    VLLiveAct* act = GetAct();
    RUVideoCaptureControl* control = RunningCamera(act ? act->GetScene() : nullptr);
    if (VLLiveStageWindowRecord() && control && !control->GetVisibility())
        control->SetVisibility(MMVisibility(1));
}
