// The permanent and streamed logical sound channels.
#include "MMPermanentSoundChannel.h"

#include <new>

#include "ALMemtools.h"
#include "MMPermanentPhysicalSoundChannel.h"
#include "MMSoundSource.h"

// Connects logical channels to a borrowed source, whose end stands in for elapsed playing time
// when no physical channel exists, and gives the streamed kind its physical channel.
bool MMPermanentSoundChannel::HasPlayingTimeElapsed() {
    return mSource.IsDone();
}

MMStreamedSoundChannel::~MMStreamedSoundChannel() {
    OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
}

UUOwned<MMPhysicalSoundChannel> MMStreamedSoundChannel::CreatePhysicalSoundChannel() {
    return UUOwned<MMPhysicalSoundChannel>(
        ALNewMustSucceed<MMStreamedPhysicalSoundChannel>(*this, GetSource(), GetBufferTime()));
}
