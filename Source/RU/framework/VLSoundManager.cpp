// A scene's sound-effect channel and its end-of-sound callback.
#include "VLSoundManager.h"

#include "ALMemtools.h"
#include "MMTaskGroup.h"

VLSoundManager::VLSoundManager(MMTaskGroup* taskGroup, MMSoundGroup* soundGroup)
    : mSoundGroup(soundGroup), mTaskGroup(taskGroup),
      mChannel(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                   MMGenericSoundChannel(soundGroup)),
      mEndOfSound(MMCreateClassCommand(taskGroup, this, &VLSoundManager::EndOfSound)) {}

VLSoundManager::~VLSoundManager() {
    // The command is bound to this manager, so a run still scheduled must be taken off before the
    // members it would use are gone.
    mTaskGroup->Unschedule(mEndOfSound.GetCallback());
    mChannel->Flush();
    mChannel = UUOwned<MMGenericSoundChannel>();
    mCallback = UUOwned<UUCallback>();
}

void VLSoundManager::PlaySoundEffect(MMSoundID sound, UUOwned<UUCallback> callback, bool looping) {
    mChannel->Play(MMSound(sound), looping);
    mCallback = callback;
    mChannel->SetSoundFinishedCommand(mEndOfSound);
}

void VLSoundManager::EndOfSound() {
    // Taking the callback out first leaves mCallback empty, so a callback that calls
    // PlaySoundEffect can store a new one without deleting the one still running.
    UUOwned<UUCallback> callback = mCallback;
    if (callback)
        callback->Callback();
}
