// MMGenericSoundChannel, the logical sound channel that plays any sound of a collection,
// streamed through a physical channel from a source of its own.
#pragma once

#include <cstdint>

#include "MMLogicalSoundChannel.h"
#include "MMSoundCollection.h"

class MMGenericSoundChannel : public MMLogicalSoundChannel {
public:
    explicit MMGenericSoundChannel(MMSoundGroup* group) : MMLogicalSoundChannel(group) {}
    ~MMGenericSoundChannel() override;

    // Announces the sound from its beginning; an empty sound announces nothing.
    void Play(MMSound const& sound, bool looping);

    MMSoundID GetSoundID() const { return mSoundID; }
    int32_t GetPlayingTime() const { return mPlayingTime; }
    bool HasSource() const { return !mSource.IsEmpty(); }

protected:
    UUOwned<MMPhysicalSoundChannel> CreatePhysicalSoundChannel() override;
    bool HasPlayingTimeElapsed() override { return GetElapsedTime() >= mPlayingTime; }
    void CleanUpAfterSoundFinished() override;

private:
    MMSoundID mSoundID = cNoSoundID;
    int32_t mPlayingTime = 0;
    UUOwned<MMSoundSource> mSource;
};
