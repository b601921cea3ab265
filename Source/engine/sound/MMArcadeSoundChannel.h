// MMArcadeSoundChannel, a logical sound channel that plays a whole sound from memory; the
// arcade channels of one sound form a ring and share the memory block of the first member
// that has one.
#pragma once

#include <cstdint>

#include "MMLogicalSoundChannel.h"
#include "MMSoundCollection.h"

class MMArcadeSoundChannel : public MMLogicalSoundChannel {
public:
    // A ring of one; reads the sound at once unless emulating.
    MMArcadeSoundChannel(MMSoundGroup* group, MMSound const& sound);
    // Joins the other's ring right after it and plays the same sound.
    MMArcadeSoundChannel(MMSoundGroup* group, MMArcadeSoundChannel& other);
    // Leaves the ring.
    ~MMArcadeSoundChannel() override;

    void Play(bool looping) { AnnounceNextSound(0, looping); }
    MMArcadeSoundChannel* GetNext() const { return mNext; }

protected:
    UUOwned<MMPhysicalSoundChannel> CreatePhysicalSoundChannel() override;
    bool HasPlayingTimeElapsed() override { return GetElapsedTime() > mPlayingTime; }

private:
    MMSoundID mSoundID;
    int32_t mPlayingTime;
    MMArcadeSoundChannel* mNext; // the ring's next member, this one in a ring of one
};
