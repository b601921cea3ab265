// PGStageServices: forwarding of the stage's requests to the stage host.

#include "PGStageServices.h"

#include "PGApplication.h"

// Passes the stage's requests straight on to mApplication, which does the work and must outlive
// this object. The sound manager is only lent: the pointer is good until the application releases
// it, as StopStage does.
void PGStageServices::PostCallback(UUOwned<UUCallback> const& callback) {
    mApplication->StageServicesPostCallback(callback);
}

void PGStageServices::GrabFocus() {
    mApplication->StageServicesGrabFocus();
}

MMSoundManager* PGStageServices::GetSoundManager() const {
    return mApplication->mSoundManager.Get();
}

void PGStageServices::SetSystemCursor(int32_t id) {
    mApplication->StageServicesSetSystemCursor(id);
}

void PGStageServices::PostChangeAct(const MMActFactory* factory) {
    mApplication->StageServicesPostChangeAct(factory);
}

void PGStageServices::PostQuitApplication() {
    mApplication->StageServicesPostQuitApplication();
}
