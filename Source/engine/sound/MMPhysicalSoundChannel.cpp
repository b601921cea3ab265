// The physical sound channel: the slot ring, the Sound Manager commands and the pulse task.
#include "MMPhysicalSoundChannel.h"

#include <new>

#include "ALMemtools.h"
#include "MMLogicalSoundChannel.h"
#include "MMSoundManager.h"
#include "UUPulseTaskManager.h"

namespace {

// The sound's own rate in 16.16 fixed point hertz; 44,100 Hz does not fit in 31 bits.
uint32_t FixedSampleRate(MMSoundFormat format) {
    // Shifted in 64 bits and kept unsigned: 44,100 becomes 2,890,137,600.
    return uint32_t(uint64_t(MMSoundFormatSampleRate(format)) << 16);
}

SndCommand Command(uint16_t cmd, int16_t param1, intptr_t param2) {
    SndCommand command;
    command.cmd = cmd;
    command.param1 = param1;
    command.param2 = param2;
    return command;
}

} // namespace

int32_t MacMMPhysicalSoundChannelTask::Run() {
    mChannel.MacQueueAndPlaySounds();
    return 0;
}

MMPhysicalSoundChannel::MMPhysicalSoundChannel(MMLogicalSoundChannel& logical)
    : mLogical(logical), mCallback(NewSndCallBackUPP(MacSoundChannelCallback)) {}

// The task goes first because it queues buffers on the channel, and the callback routine goes last
// because the channel may call it until disposed of.
MMPhysicalSoundChannel::~MMPhysicalSoundChannel() {
    StopPulseTask();
    MacFinalizeSoundChannel();
    DisposeSndCallBackUPP(mCallback);
}

void MMPhysicalSoundChannel::ClearCounters() {
    mFill = mDone = mQueued = 0;
    mEndOfData = false;
    mStarted = false;
    for (Slot& slot : mSlots)
        slot.state.store(cFree);
}

bool MMPhysicalSoundChannel::Initialize() {
    ClearCounters();
    mInitialized = DoInitialize();
    return mInitialized;
}

void MMPhysicalSoundChannel::Finalize() {
    DoFinalize();
    // Does nothing if DoFinalize has already disposed of the channel.
    MacFinalizeSoundChannel();
    mInitialized = false;
}

void MMPhysicalSoundChannel::StartPlaying(int32_t offset) {
    mStarted = true;
    mStartOffset = offset;
    // This first fill passes wait as true on to the buffer supplier; the pulse task passes false.
    MacQueueSounds(true);
    MacPlaySounds();
}

void MMPhysicalSoundChannel::Flush() {
    // Rate 0 halts playback while the slots are taken back.
    Pause();
    while (mDone != mFill) {
        Slot& slot = mSlots[mDone & 3];
        int32_t queued = cQueued;
        // The exchange fails if the callback has already marked the slot done, which serves as
        // well. A slot filled but not yet queued is still free; it ends the loop, as those after
        // it have not been queued either.
        slot.state.compare_exchange_strong(queued, cDone);
        if (slot.state.load() != cDone)
            break;
        MacOnSoundBufferDone(mDone);
        ++mDone;
    }
    // Disposing of the channel discards the commands still waiting in its queue; a new channel
    // takes its place.
    MacFinalizeSoundChannel();
    MacInitializeSoundChannel();
    // The new Sound Manager channel starts at full level and the normal rate: give it the
    // logical channel's.
    OnLogicalSoundChannelVolumeChange();
    OnLogicalSoundChannelRateChange();
    mFill = mDone = mQueued = 0;
    mStarted = false;
}

void MMPhysicalSoundChannel::Pause() {
    MacSetRate(0);
}

// Uses the logical channel's present rate, so a change made during the pause is picked up.
void MMPhysicalSoundChannel::Resume() {
    MacSetRate(mLogical.GetPlaybackRate());
}

void MMPhysicalSoundChannel::OnLogicalSoundChannelRateChange() {
    MacSetRate(mLogical.GetPlaybackRate());
}

void MMPhysicalSoundChannel::OnLogicalSoundChannelVolumeChange() {
    MacSetVolumeAndPan(mLogical.GetVolume(), mLogical.GetPan());
}

void MMPhysicalSoundChannel::OnLogicalSoundChannelPanChange() {
    MacSetVolumeAndPan(mLogical.GetVolume(), mLogical.GetPan());
}

void MMPhysicalSoundChannel::MacQueueAndPlaySounds() {
    MacQueueSounds(false);
    MacPlaySounds();
}

void MMPhysicalSoundChannel::MacOnSoundBufferDone(uint32_t counter) {
    mSlots[counter & 3].state.store(cFree);
}

bool MMPhysicalSoundChannel::MacInitializeSoundChannel() {
    int32_t init = MMSoundFormatIsStereo(mFormat) ? initStereo : initMono;
    // mSoundChannel must be null on entry, which tells SndNewChannel to allocate the channel
    // itself.
    if (SndNewChannel(&mSoundChannel, sampledSynth, init, mCallback) != noErr) {
        mSoundChannel = nullptr;
        return false;
    }
    return true;
}

void MMPhysicalSoundChannel::MacFinalizeSoundChannel() {
    if (!mSoundChannel)
        return;
    // The second argument asks for silence at once instead of letting the queued commands play
    // out.
    SndDisposeChannel(mSoundChannel, true);
    mSoundChannel = nullptr;
}

void MMPhysicalSoundChannel::FillHeader(Slot& slot, unsigned char* data, int32_t size) const {
    ExtSoundHeader& header = slot.header;
    int32_t channels = MMSoundFormatChannels(mFormat);
    // The header borrows the samples, so they must stay unchanged until the slot is done.
    header.samplePtr = data;
    header.numChannels = uint32_t(channels);
    header.sampleRate = FixedSampleRate(mFormat);
    header.loopStart = 0;
    header.loopEnd = 0;
    header.encode = extSH;
    header.baseFrequency = 60;
    // Frames, not samples: 45,056 bytes of 16-bit stereo are 11,264 frames.
    header.numFrames = uint32_t(size / (MMSoundFormatBytesPerSample(mFormat) * channels));
    header.AIFFSampleRate = static_cast<long double>(header.sampleRate) / 65536;
    header.markerChunk = nullptr;
    header.instrumentChunks = nullptr;
    header.AESRecording = nullptr;
    header.sampleSize = MMSoundFormatIs16Bit(mFormat) ? 16 : 8;
}

void MMPhysicalSoundChannel::MacQueueSounds(bool wait) {
    // Slots are released in order, so a done slot waits behind one that is still queued.
    while (mDone != mFill && mSlots[mDone & 3].state.load() == cDone) {
        MacOnSoundBufferDone(mDone);
        ++mDone;
    }
    // The unsigned difference stays right when the counters wrap. With fill 5 and done 2, three
    // slots are taken and slot 1 is filled next; fill 6 then ends the loop.
    while (mFill - mDone <= 3) {
        unsigned char* data = nullptr;
        int32_t size = 0;
        if (!MacGetNextSoundBuffer(&data, &size, wait))
            break;
        // The slot is just prepared here; MacPlaySounds hands it to the Sound Manager.
        FillHeader(mSlots[mFill & 3], data, size);
        ++mFill;
    }
}

void MMPhysicalSoundChannel::QueueSlot(uint32_t counter) {
    Slot& slot = mSlots[counter & 3];
    // Set before the commands go out, because the callback may mark the slot done before this
    // method returns and a later store would overwrite that.
    slot.state.store(cQueued);
    SndCommand buffer = Command(bufferCmd, 0, reinterpret_cast<intptr_t>(&slot.header));
    // The last argument makes a full queue an error instead of a wait. Marking the slot done lets
    // the next MacQueueSounds release it, so the ring does not stall on a buffer that will not
    // play.
    if (SndDoCommand(mSoundChannel, &buffer, true) != noErr) {
        slot.state.store(cDone);
        return;
    }
    // Queued behind the buffer, so it is reached once that buffer has played. It carries the slot
    // number and this object for the static callback.
    SndCommand callback =
        Command(callBackCmd, int16_t(counter & 3), reinterpret_cast<intptr_t>(this));
    if (SndDoCommand(mSoundChannel, &callback, true) != noErr)
        slot.state.store(cDone);
}

void MMPhysicalSoundChannel::MacPlaySounds() {
    for (; mQueued != mFill; ++mQueued)
        QueueSlot(mQueued);
}

void MMPhysicalSoundChannel::MacSetRate(int32_t rate) {
    SndCommand command = Command(rateMultiplierCmd, 0, intptr_t(uint32_t(rate)));
    // Sent past the queue; a queued command would wait until the buffers ahead of it had played.
    SndDoImmediate(mSoundChannel, &command);
}

void MMPhysicalSoundChannel::MacSetVolumeAndPan(int32_t volume, int32_t pan) {
    uint32_t left = uint16_t(MMSoundManager::MacAdjustForVolumeAndPan(volume, pan));
    // The right side uses the same curve with the pan negated. Levels of 0x100 left and 0x80 right
    // are packed as 0x00800100.
    uint32_t right = uint16_t(MMSoundManager::MacAdjustForVolumeAndPan(volume, -pan));
    SndCommand command = Command(volumeCmd, 0, intptr_t(right << 16 | left));
    SndDoImmediate(mSoundChannel, &command);
}

void MMPhysicalSoundChannel::MacSoundChannelCallback(SndChannel*, SndCommand* command) {
    auto* channel = reinterpret_cast<MMPhysicalSoundChannel*>(command->param2);
    channel->mSlots[command->param1 & 3].state.store(cDone);
}

void MMPhysicalSoundChannel::StartPulseTask() {
    StopPulseTask();
    mTask = UUOwned<MacMMPhysicalSoundChannelTask>(
        ALNewMustSucceed<MacMMPhysicalSoundChannelTask>(*this));
    // Without a process task manager the task exists but is not scheduled.
    if (MMSoundManager::processTaskManager)
        MMSoundManager::processTaskManager->AddTask(mTask.Get());
}

void MMPhysicalSoundChannel::StopPulseTask() {
    // Taken out of its manager before deletion, so the manager keeps no pointer to a deleted task.
    // A task that was not added has no manager to leave.
    if (mTask && mTask->GetManager())
        mTask->GetManager()->RemoveTask(mTask.Get());
    mTask = UUOwned<MacMMPhysicalSoundChannelTask>();
}
