// The generic sound channel: a fresh source of the sound for every physical channel.
#include "MMGenericSoundChannel.h"

#include <new>

#include "ALMemtools.h"
#include "MMPermanentPhysicalSoundChannel.h"
#include "MMSoundManager.h"

MMGenericSoundChannel::~MMGenericSoundChannel() {
    // The physical channel reads the source, so it goes first.
    OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
    mSource = UUOwned<MMSoundSource>();
}

void MMGenericSoundChannel::Play(MMSound const& sound, bool looping) {
    mSoundID = sound.GetSoundID();
    if (sound.IsEmpty()) {
        mPlayingTime = 0;
        return;
    }
    mPlayingTime = sound.GetPlayingTime();
    AnnounceNextSound(0, looping);
}

UUOwned<MMPhysicalSoundChannel> MMGenericSoundChannel::CreatePhysicalSoundChannel() {
    // The old physical channel reads the old source: drop both before making new ones.
    OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
    mSource = UUOwned<MMSoundSource>();
    MMSound sound(mSoundID);
    if (!sound.IsEmpty())
        mSource = sound.CreateSoundSource();
    if (!mSource)
        return UUOwned<MMPhysicalSoundChannel>();
    return UUOwned<MMPhysicalSoundChannel>(ALNewMustSucceed<MMStreamedPhysicalSoundChannel>(
        *this, *mSource, MMSoundManager::defaultBufferTime));
}

void MMGenericSoundChannel::CleanUpAfterSoundFinished() {
    MMLogicalSoundChannel::CleanUpAfterSoundFinished();
    OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
    mSource = UUOwned<MMSoundSource>();
}
