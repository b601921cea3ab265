// The special sound channel.
#include "MMSpecialSoundChannel.h"

#include <new>

#include "ALMemtools.h"
#include "MMSinglePagedPhysicalSoundChannel.h"

// Plays a fixed stretch of one source through a physical channel built at construction, or not at
// that point if emulation is already on.
MMSpecialSoundChannel::MMSpecialSoundChannel(MMSoundGroup* group,
                                             UUOwned<MMSoundSource> const& source, int32_t duration)
    : MMLogicalSoundChannel(group), mDuration(duration), mSource(source) {
    if (GetEmulationCount() == 0)
        OwnPhysicalSoundChannel(CreatePhysicalSoundChannel());
}

MMSpecialSoundChannel::~MMSpecialSoundChannel() {
    // Members die before the base class, so the physical channel, which holds a bare pointer from
    // mSource, goes first.
    OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
}

UUOwned<MMPhysicalSoundChannel> MMSpecialSoundChannel::CreatePhysicalSoundChannel() {
    if (!mSource)
        return UUOwned<MMPhysicalSoundChannel>();
    // The 64-bit product cannot overflow: 1,000 ms at 7,056 bytes per 40 ms gives 176,400 bytes.
    int32_t bytes =
        int32_t(int64_t(mDuration) * MMSoundFormatBytesPer40ms(mSource->GetFormat()) / 40);
    UUOwned<MMPhysicalSoundChannel> channel(
        ALNewMustSucceed<MMSinglePagedPhysicalSoundChannel>(*this, mSource.Get(), bytes));
    if (!channel->Initialize())
        return UUOwned<MMPhysicalSoundChannel>();
    return channel;
}
