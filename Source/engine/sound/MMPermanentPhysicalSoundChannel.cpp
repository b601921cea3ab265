// The permanent and streamed physical sound channels: four buffers filled from a source.
#include "MMPermanentPhysicalSoundChannel.h"

#include "ALMemtools.h"
#include "MMLogicalSoundChannel.h"
#include "MMSoundSource.h"

namespace {

// Feeds the slot ring of the base class from a sound source. Buffer and slot share a number: the
// base class asks for the buffer at its fill counter, FillBuffer reads into it, possibly over
// several passes, and the release of the slot empties it again. Reaching the end of the source
// sets the flag that lets IsDonePlaying report the end once the last buffers are back. The
// streamed class adds a start position and a pulse task that keeps the ring filled.
int32_t RoundUpToFrames(int32_t size, int32_t frameBytes) {
    return (size + frameBytes - 1) / frameBytes * frameBytes;
}

} // namespace

uint32_t MMPermanentPhysicalSoundChannel::TotalBufferSize(MMSoundFormat format,
                                                          int32_t bufferTime) {
    uint32_t size = uint32_t(MMSoundFormatBytesPer40ms(format)) * uint32_t(bufferTime) / 40u;
    // At 7,056 bytes per 40 ms, 1,000 ms need 176,400 bytes, which round up to 180,224, or 45,056
    // for each buffer.
    return (size + 4095u) & ~uint32_t(4095);
}

MMPermanentPhysicalSoundChannel::MMPermanentPhysicalSoundChannel(MMLogicalSoundChannel& logical,
                                                                 MMSoundSource& source,
                                                                 int32_t bufferTime)
    : MMPhysicalSoundChannel(logical), mSource(source),
      mTotalBufferSize(TotalBufferSize(source.GetFormat(), bufferTime)) {
    // Set before Initialize, which takes the frame size and the choice of mono or stereo from it.
    SetFormat(source.GetFormat());
}

// The voice goes first, as in DoFinalize: until it is disposed of it may read the buffers.
MMPermanentPhysicalSoundChannel::~MMPermanentPhysicalSoundChannel() {
    MacFinalizeSoundChannel();
    FreeBuffers();
}

void MMPermanentPhysicalSoundChannel::FreeBuffers() {
    for (Buffer& buffer : mBuffers) {
        ALMemtoolsTemplateDeleteArray(buffer.data);
        // Resetting the entry clears its pointer, so the destructor can follow DoFinalize without
        // freeing an array twice.
        buffer = Buffer();
    }
}

void MMPermanentPhysicalSoundChannel::ClearBuffers() {
    for (Buffer& buffer : mBuffers) {
        buffer.filled = 0;
        buffer.inUse = false;
    }
}

// The offset is ignored: the source plays on from where it stands.
void MMPermanentPhysicalSoundChannel::StartPlaying(int32_t) {
    MMPhysicalSoundChannel::StartPlaying(0);
}

void MMPermanentPhysicalSoundChannel::Flush() {
    // Goes first because it disposes of the Sound Manager channel that may still be reading the
    // buffers.
    MMPhysicalSoundChannel::Flush();
    // With the counters back at 0, a flag left set would make the next sound look finished at
    // once.
    SetEndOfData(false);
    // A buffer that was being filled keeps no bytes of the flushed sound.
    ClearBuffers();
}

void MMPermanentPhysicalSoundChannel::Stream() {
    MacQueueSounds(false);
    if (IsStarted())
        MacPlaySounds();
}

bool MMPermanentPhysicalSoundChannel::DoInitialize() {
    if (!MacInitializeSoundChannel())
        return false;
    int32_t capacity =
        RoundUpToFrames(int32_t(mTotalBufferSize) / 4, MMSoundFormatBytesPerFrame(GetFormat()));
    for (Buffer& buffer : mBuffers) {
        buffer.data =
            ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr), uint32_t(capacity),
                                       ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
        if (!buffer.data) {
            // Frees the buffers made before the failure; the logical channel then carries on
            // without a physical one.
            FreeBuffers();
            MacFinalizeSoundChannel();
            return false;
        }
        buffer.capacity = capacity;
        buffer.filled = 0;
        buffer.inUse = false;
    }
    return GetSoundChannel() != nullptr;
}

void MMPermanentPhysicalSoundChannel::DoFinalize() {
    MacFinalizeSoundChannel();
    FreeBuffers();
}

bool MMPermanentPhysicalSoundChannel::FillBuffer(Buffer& buffer, bool wait) {
    // Read afresh on each call, so EndLooping takes effect the next time the source runs out.
    bool looping = GetLogical().IsPlaying() && GetLogical().IsLooping();
    while (buffer.filled < buffer.capacity) {
        if (mSource.IsDone()) {
            if (looping)
                mSource.Seek(0);
            // An empty sound cannot loop: seeking back leaves it done.
            if (!looping || mSource.IsDone()) {
                SetEndOfData(true);
                break;
            }
        }
        int32_t read =
            mSource.Read(buffer.data + buffer.filled, buffer.capacity - buffer.filled, wait);
        // The source has nothing to give now. The bytes read so far stay, and the next call
        // continues behind them.
        if (read <= 0)
            break;
        buffer.filled += read;
    }
    // A partly filled buffer goes out just at the end of the source. With 30,000 bytes left and
    // room for 45,056, a sound that does not loop hands out 30,000, while a looping one fills the
    // rest from its start.
    return buffer.filled == buffer.capacity || (buffer.filled > 0 && mSource.IsDone());
}

bool MMPermanentPhysicalSoundChannel::MacGetNextSoundBuffer(unsigned char** data, int32_t* size,
                                                            bool wait) {
    // A refusal leaves the fill counter alone, so the same buffer is tried again next time.
    Buffer& buffer = mBuffers[GetFill() & 3];
    if (!buffer.data || !FillBuffer(buffer, wait))
        return false;
    *data = buffer.data;
    *size = buffer.filled;
    buffer.inUse = true;
    return true;
}

void MMPermanentPhysicalSoundChannel::MacOnSoundBufferDone(uint32_t counter) {
    MMPhysicalSoundChannel::MacOnSoundBufferDone(counter);
    mBuffers[counter & 3].inUse = false;
    // Without this, FillBuffer would take the buffer for full and hand out the old samples again.
    mBuffers[counter & 3].filled = 0;
}

void MMStreamedPhysicalSoundChannel::StartPlaying(int32_t offset) {
    int32_t remaining = offset;
    int32_t position = 0;
    // If Seek stops at the end and returns where it stopped, offset 2,500 in a sound of 1,000
    // bytes goes 1,000, 1,000, 500. An offset of 0 still rewinds the source, and a returned 0 ends
    // the loop for an empty sound.
    do {
        position = GetSource().Seek(remaining);
        remaining -= position;
    } while (remaining > 0 && position > 0);
    MMPermanentPhysicalSoundChannel::StartPlaying(0);
}

bool MMStreamedPhysicalSoundChannel::DoInitialize() {
    if (!MMPermanentPhysicalSoundChannel::DoInitialize())
        return false;
    // Started last, since the task uses the buffers and the Sound Manager channel; DoFinalize
    // therefore stops it first.
    StartPulseTask();
    return true;
}

void MMStreamedPhysicalSoundChannel::DoFinalize() {
    StopPulseTask();
    MMPermanentPhysicalSoundChannel::DoFinalize();
}
