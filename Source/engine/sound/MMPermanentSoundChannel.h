// MMPermanentSoundChannel, a logical sound channel over a source that it does not own, and
// MMStreamedSoundChannel, which plays that source through a streamed physical channel.
#pragma once

#include <cstdint>

#include "MMLogicalSoundChannel.h"

class MMSoundSource;

class MMPermanentSoundChannel : public MMLogicalSoundChannel {
public:
    // The source must outlive the channel.
    MMPermanentSoundChannel(MMSoundGroup* group, MMSoundSource& source, int32_t bufferTime)
        : MMLogicalSoundChannel(group), mBufferTime(bufferTime), mSource(source) {}

    void Play(bool looping) { AnnounceNextSound(0, looping); }

protected:
    bool HasPlayingTimeElapsed() override;
    int32_t GetBufferTime() const { return mBufferTime; }
    MMSoundSource& GetSource() const { return mSource; }

private:
    int32_t mBufferTime;
    MMSoundSource& mSource; // borrowed
};

class MMStreamedSoundChannel : public MMPermanentSoundChannel {
public:
    using MMPermanentSoundChannel::MMPermanentSoundChannel;
    // Drops the physical channel while the source is still there.
    ~MMStreamedSoundChannel() override;

protected:
    UUOwned<MMPhysicalSoundChannel> CreatePhysicalSoundChannel() override;
};
