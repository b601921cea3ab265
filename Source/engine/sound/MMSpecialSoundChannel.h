// MMSpecialSoundChannel, a logical sound channel that plays a stretch of its own source
// from memory, through a single-paged physical channel.
#pragma once

#include <cstdint>

#include "MMLogicalSoundChannel.h"
#include "MMSoundSource.h"
#include "UUOwned.h"

class MMSpecialSoundChannel : public MMLogicalSoundChannel {
public:
    // Takes the source; reads duration milliseconds of it, at once unless emulating.
    MMSpecialSoundChannel(MMSoundGroup* group, UUOwned<MMSoundSource> const& source,
                          int32_t duration);
    ~MMSpecialSoundChannel() override;

    void Play(bool looping) { AnnounceNextSound(0, looping); }

protected:
    UUOwned<MMPhysicalSoundChannel> CreatePhysicalSoundChannel() override;
    bool HasPlayingTimeElapsed() override { return GetElapsedTime() > mDuration; }

private:
    int32_t mDuration;
    UUOwned<MMSoundSource> mSource;
};
