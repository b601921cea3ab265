// The program's stage and stage window, looked up through the act and the application.
#include "VLLiveStageAccess.h"

#include "MFApplication.h"
#include "PGApplication.h"
#include "PGStageWindow.h"
#include "VLAct.h"
#include "VLStage.h"

namespace {

// Looks up the stage or the stage window anew on each call and keeps nothing between calls. The
// window is reached from the global application, the stage from the act passed in, and a missing
// link on either path ends the call early instead of being dereferenced.
PGStageWindow* StageWindow() {
    PGApplication* application = dynamic_cast<PGApplication*>(MFApplication::mApplication);
    return application ? application->mStageWindow : nullptr;
}

} // namespace

MMGenericScript VLLiveStageScript(const VLAct* act) {
    VLStage* stage = act ? act->GetStage() : nullptr;
    return stage ? stage->GetStageScript() : MMGenericScript(cNoScriptID);
}

VLThumbnailDataManager* VLLiveThumbnailList(const VLAct* act, int mode) {
    VLStage* stage = act ? act->GetStage() : nullptr;
    if (!stage)
        return nullptr;
    if (mode == 0)
        return stage->GetStillThumbnailDataManager();
    // Modes other than 0 and 1 all get the time-lapse list: 2 does, and so would 7.
    return mode == 1 ? stage->GetVideoThumbnailDataManager()
                     : stage->GetTimeLapseThumbnailDataManager();
}

bool VLLiveRegisterStageWindowCallbacks(UUOwned<UUCallback> videoDevice,
                                        UUOwned<UUCallback> displayChange) {
    // A stage window of another class fails this cast just as a missing one does, and then neither
    // callback is registered.
    VLStageWindow* window = dynamic_cast<VLStageWindow*>(StageWindow());
    if (!window)
        return false;
    window->RegisterForVideoDeviceNotificationMessages(videoDevice);
    window->RegisterForDisplayChangeNotificationMessages(displayChange);
    return true;
}

void VLLiveUnregisterStageWindowCallbacks() {
    if (VLStageWindow* window = dynamic_cast<VLStageWindow*>(StageWindow())) {
        window->UnregisterForVideoDeviceNotificationMessages();
        window->UnregisterForDisplayChangeNotificationMessages();
    }
}

WindowRecord* VLLiveStageWindowRecord() {
    PGStageWindow* window = StageWindow();
    return window ? window->mWindowRef : nullptr;
}
