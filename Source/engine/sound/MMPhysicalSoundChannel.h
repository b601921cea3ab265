// MMPhysicalSoundChannel, the engine's binding to the Sound Manager while a logical channel
// is audible: one Sound Manager channel fed with PCM buffers through a ring of four slots,
// and MacMMPhysicalSoundChannelTask, the pulse task that releases and refills the slots.
//
// A slot's state goes 0 (free) -> 1 (queued) on the main thread before its commands are
// issued, 1 -> 2 (done) in the Sound Manager's callback (or on the main thread when a
// command fails, or in Flush), and 2 -> 0 on the main thread when it is released. The
// callback runs on the audio thread and only stores 2 into the slot's atomic state.
// Counters: done <= queued <= fill <= done + 4; counter value c uses slot c & 3.
#pragma once

#include <atomic>
#include <cstdint>

#include "MMSoundFormat.h"
#include "SoundManager.h"
#include "UUOwned.h"
#include "UUPulseTask.h"

class MMLogicalSoundChannel;
class MMPhysicalSoundChannel;

class MacMMPhysicalSoundChannelTask : public UUPulseTask {
public:
    explicit MacMMPhysicalSoundChannelTask(MMPhysicalSoundChannel& channel) : mChannel(channel) {}
    // Releases done slots and queues new buffers; runs again at the next pump.
    int32_t Run() override;

private:
    MMPhysicalSoundChannel& mChannel; // the channel owns the task
};

class MMPhysicalSoundChannel {
public:
    static constexpr int32_t cSlotCount = 4;
    enum SlotState : int32_t { cFree = 0, cQueued = 1, cDone = 2 };

    explicit MMPhysicalSoundChannel(MMLogicalSoundChannel& logical);
    MMPhysicalSoundChannel(MMPhysicalSoundChannel const&) = delete;
    MMPhysicalSoundChannel& operator=(MMPhysicalSoundChannel const&) = delete;
    virtual ~MMPhysicalSoundChannel();

    // Clears counters, flags and slot states, then stores and returns DoInitialize().
    bool Initialize();
    void Finalize();
    bool IsInitialized() const { return mInitialized; }
    // Every prepared buffer has come back and the source has no more.
    bool IsDonePlaying() const { return mFill == mDone && mEndOfData; }

    virtual void StartPlaying(int32_t offset);
    virtual void EndLooping() {}
    virtual void Flush();
    virtual void Pause();
    virtual void Resume();
    virtual void OnLogicalSoundChannelRateChange();
    virtual void OnLogicalSoundChannelVolumeChange();
    virtual void OnLogicalSoundChannelPanChange();

    void MacQueueAndPlaySounds();
    MMSoundFormat GetFormat() const { return mFormat; }
    SndChannel* GetSoundChannel() const { return mSoundChannel; }
    int32_t GetSlotState(int32_t slot) const { return mSlots[slot].state.load(); }
    uint32_t GetFillCounter() const { return mFill; }
    uint32_t GetDoneCounter() const { return mDone; }
    uint32_t GetQueuedCounter() const { return mQueued; }

protected:
    virtual bool DoInitialize() = 0;
    virtual void DoFinalize() {}
    virtual bool MacGetNextSoundBuffer(unsigned char** data, int32_t* size, bool wait) = 0;
    virtual void MacOnSoundBufferDone(uint32_t counter);

    bool MacInitializeSoundChannel();
    void MacFinalizeSoundChannel();
    void MacQueueSounds(bool wait);
    void MacPlaySounds();
    void MacSetRate(int32_t rate);
    void MacSetVolumeAndPan(int32_t volume, int32_t pan);
    // Makes the pulse task (replacing an older one) and adds it to the process task
    // manager; deletes it again after taking it out.
    void StartPulseTask();
    void StopPulseTask();
    void ClearCounters();

    MMLogicalSoundChannel& GetLogical() const { return mLogical; }
    void SetFormat(MMSoundFormat format) { mFormat = format; }
    void SetEndOfData(bool end) { mEndOfData = end; }
    bool IsStarted() const { return mStarted; }
    uint32_t GetFill() const { return mFill; }
    // The single-paged channel reads its block from here; -1: nothing left to hand out.
    int32_t GetStartOffset() const { return mStartOffset; }
    void SetStartOffset(int32_t offset) { mStartOffset = offset; }

private:
    struct Slot {
        ExtSoundHeader header;
        std::atomic<int32_t> state{cFree};
    };

    static void MacSoundChannelCallback(SndChannel* channel, SndCommand* command);
    void FillHeader(Slot& slot, unsigned char* data, int32_t size) const;
    void QueueSlot(uint32_t counter);

    MMLogicalSoundChannel& mLogical; // owns this channel
    MMSoundFormat mFormat = 0;
    bool mInitialized = false;
    SndChannel* mSoundChannel = nullptr;
    Slot mSlots[cSlotCount];
    uint32_t mFill = 0;
    uint32_t mDone = 0;
    uint32_t mQueued = 0;
    bool mEndOfData = false;
    bool mStarted = false;
    int32_t mStartOffset = 0;
    SndCallBackUPP mCallback;
    UUOwned<MacMMPhysicalSoundChannelTask> mTask;
};
