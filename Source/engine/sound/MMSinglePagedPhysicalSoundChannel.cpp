// The single-paged physical sound channel: one shared block handed out whole.
#include "MMSinglePagedPhysicalSoundChannel.h"

#include <cstring>

#include "ALMemtools.h"
#include "MMLogicalSoundChannel.h"
#include "MMSoundSource.h"

namespace {

// Reads a whole sound into one block while the channel is constructed and hands it to the output
// as a single buffer per pass. Another channel can join the block, raising the count in its first
// four bytes; each release lowers that count. The start offset links the playing steps: -1 means
// nothing to hand out, and MacGetNextSoundBuffer uses the offset and then sets what follows.
// DoInitialize succeeds only if construction got both a sound channel and a block.
int32_t ReadAll(MMSoundSource& source, unsigned char* buffer, int32_t size) {
    int32_t filled = 0;
    while (filled < size) {
        int32_t read = source.Read(buffer + filled, size - filled, true);
        if (read <= 0)
            break;
        filled += read;
    }
    return filled;
}

} // namespace

MMSinglePagedPhysicalSoundChannel::MMSinglePagedPhysicalSoundChannel(MMLogicalSoundChannel& logical,
                                                                     MMSoundSource* source,
                                                                     int32_t size)
    : MMPhysicalSoundChannel(logical), mSize(size > 0 ? size : 0) {
    SetFormat(source->GetFormat());
    SetStartOffset(-1);
    if (!MacInitializeSoundChannel())
        return;
    mBlock = ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr), uint32_t(mSize) + 4,
                                        ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
    // Without a block the sound channel is given back at once, and DoInitialize then refuses
    // because mBlock is null.
    if (!mBlock) {
        MacFinalizeSoundChannel();
        return;
    }
    int32_t count = 1;
    std::memcpy(mBlock, &count, 4);
    // A source that ends early leaves a shorter sound, never bytes that were not read.
    mSize = ReadAll(*source, Samples(), mSize);
}

MMSinglePagedPhysicalSoundChannel::MMSinglePagedPhysicalSoundChannel(
    MMLogicalSoundChannel& logical, MMSinglePagedPhysicalSoundChannel& other)
    : MMPhysicalSoundChannel(logical), mSize(other.mSize) {
    SetFormat(other.GetFormat());
    SetStartOffset(-1);
    // The count rises only after this channel has its own sound channel, so a failed construction
    // holds no share of the block.
    if (!other.mBlock || !MacInitializeSoundChannel())
        return;
    mBlock = other.mBlock;
    int32_t count = GetUseCount() + 1;
    std::memcpy(mBlock, &count, 4);
}

int32_t MMSinglePagedPhysicalSoundChannel::GetUseCount() const {
    int32_t count = 0;
    if (mBlock)
        std::memcpy(&count, mBlock, 4);
    return count;
}

// Nulling mBlock makes a second call harmless, which matters because DoFinalize and the destructor
// both release. A count of 2 drops to 1 and keeps the block; 1 drops to 0 and frees it.
void MMSinglePagedPhysicalSoundChannel::ReleaseBlock() {
    if (!mBlock)
        return;
    int32_t count = GetUseCount() - 1;
    std::memcpy(mBlock, &count, 4);
    if (count <= 0)
        ALMemtoolsTemplateDeleteArray(mBlock);
    mBlock = nullptr;
}

// With 1,000 bytes, offset 2,500 wraps to 500 when looping, and otherwise stops at 1,000, which
// yields an empty last buffer. The size test avoids a remainder by zero.
void MMSinglePagedPhysicalSoundChannel::StartPlaying(int32_t offset) {
    MMLogicalSoundChannel& logical = GetLogical();
    if (logical.IsPlaying() && logical.IsLooping())
        MMPhysicalSoundChannel::StartPlaying(mSize > 0 ? offset % mSize : 0);
    else
        MMPhysicalSoundChannel::StartPlaying(offset < mSize ? offset : mSize);
}

bool MMSinglePagedPhysicalSoundChannel::DoInitialize() {
    if (!GetSoundChannel() || !mBlock)
        return false;
    StartPulseTask();
    return true;
}

// The block goes last, after the pulse task and the sound channel that use its samples.
void MMSinglePagedPhysicalSoundChannel::DoFinalize() {
    StopPulseTask();
    MacFinalizeSoundChannel();
    ReleaseBlock();
}

bool MMSinglePagedPhysicalSoundChannel::MacGetNextSoundBuffer(unsigned char** data, int32_t* size,
                                                              bool) {
    int32_t position = GetStartOffset();
    if (position < 0 || !mBlock)
        return false;
    *data = Samples() + position;
    *size = mSize - position;
    // Only the first pass of a loop can begin inside the sound: from 300 of 1,000 bytes it hands
    // out 700, then 1,000 each time. Otherwise -1 makes the next call return false.
    if (GetLogical().IsPlaying() && GetLogical().IsLooping()) {
        SetStartOffset(0);
    } else {
        SetStartOffset(-1);
        SetEndOfData(true);
    }
    return true;
}
