// The arcade sound channel and its ring of channels sharing one sound's block.
#include "MMArcadeSoundChannel.h"

#include <new>

#include "ALMemtools.h"
#include "MMSinglePagedPhysicalSoundChannel.h"

namespace {

template <class... A> UUOwned<MMPhysicalSoundChannel> SinglePaged(A&&... arguments) {
    return UUOwned<MMPhysicalSoundChannel>(
        ALNewMustSucceed<MMSinglePagedPhysicalSoundChannel>(static_cast<A&&>(arguments)...));
}

} // namespace

// The ring must be closed before the physical channel is created, because
// CreatePhysicalSoundChannel walks it from mNext until it is back at this channel.
MMArcadeSoundChannel::MMArcadeSoundChannel(MMSoundGroup* group, MMSound const& sound)
    : MMLogicalSoundChannel(group), mSoundID(sound.GetSoundID()),
      mPlayingTime(sound.IsEmpty() ? 0 : sound.GetPlayingTime()), mNext(this) {
    if (GetEmulationCount() == 0)
        OwnPhysicalSoundChannel(CreatePhysicalSoundChannel());
}

// Takes over the other's successor before the other is pointed here: adding C to the ring A, B
// after A gives A, C, B. Once linked, the creation below can find a member's block to share.
MMArcadeSoundChannel::MMArcadeSoundChannel(MMSoundGroup* group, MMArcadeSoundChannel& other)
    : MMLogicalSoundChannel(group), mSoundID(other.mSoundID), mPlayingTime(other.mPlayingTime),
      mNext(other.mNext) {
    other.mNext = this;
    if (GetEmulationCount() == 0)
        OwnPhysicalSoundChannel(CreatePhysicalSoundChannel());
}

// The physical channel was built with a reference to this channel, so it is dropped first, while
// this one is still whole and in the ring.
MMArcadeSoundChannel::~MMArcadeSoundChannel() {
    OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
    // The ring is linked one way only, so the predecessor is found by going all the way round; in
    // a ring of one it is this channel itself and the relinking changes nothing.
    MMArcadeSoundChannel* before = this;
    while (before->mNext != this)
        before = before->mNext;
    before->mNext = mNext;
}

UUOwned<MMPhysicalSoundChannel> MMArcadeSoundChannel::CreatePhysicalSoundChannel() {
    UUOwned<MMPhysicalSoundChannel> channel;
    for (MMArcadeSoundChannel* other = mNext; other != this && !channel; other = other->mNext) {
        // The cast relies on every arcade channel getting its physical channel from SinglePaged.
        auto* shared =
            static_cast<MMSinglePagedPhysicalSoundChannel*>(other->GetPhysicalSoundChannel());
        if (shared)
            channel = SinglePaged(*this, *shared);
    }
    if (!channel) {
        MMSound sound(mSoundID);
        UUOwned<MMSoundSource> source;
        if (!sound.IsEmpty())
            source = sound.CreateSoundSource();
        if (!source)
            return UUOwned<MMPhysicalSoundChannel>();
        channel = SinglePaged(*this, source.Get(), sound.GetSoundDataSize());
    }
    // A channel that fails to initialize is deleted on return and the caller gets an empty owner;
    // a failed shared channel is not retried with a block of its own.
    if (!channel->Initialize())
        return UUOwned<MMPhysicalSoundChannel>();
    return channel;
}
