// PGStageServices: forwarding of the stage's requests to the stage host.

#include "PGStageServices.h"

#include "PGApplication.h"

// The owner is passed on by reference; nothing is taken from it or kept here.
void PGStageServices::PostCallback(UUOwned<UUCallback> const& callback) {
    mApplication->StageServicesPostCallback(callback);
}

void PGStageServices::GrabFocus() {
    mApplication->StageServicesGrabFocus();
}

// The pointer is fetched from the application's holder at each call and not cached here. Ownership
// stays with that holder, so the caller must not delete it.
MMSoundManager* PGStageServices::GetSoundManager() const {
    return mApplication->mSoundManager.Get();
}

void PGStageServices::SetSystemCursor(int32_t id) {
    mApplication->StageServicesSetSystemCursor(id);
}

// The factory is neither copied nor deleted here; only its pointer reaches the application.
void PGStageServices::PostChangeAct(const MMActFactory* factory) {
    mApplication->StageServicesPostChangeAct(factory);
}

void PGStageServices::PostQuitApplication() {
    mApplication->StageServicesPostQuitApplication();
}

// The result is the application's own answer, passed back unchanged.
bool PGStageServices::PlayMovie(const UUFileSystemString<256>& name) {
    return mApplication->PlayMovie(name);
}

bool PGStageServices::IsMoviePlayerRunning() const {
    return mApplication->IsMoviePlayerRunning();
}

bool PGStageServices::IsMovieDone() const {
    return mApplication->IsMovieDone();
}

void PGStageServices::KillMoviePlayer() {
    mApplication->KillMoviePlayer();
}
