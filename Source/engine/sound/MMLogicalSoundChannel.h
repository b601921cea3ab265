// MMLogicalSoundChannel, what the rest of the system plays sounds on: it keeps the state
// of one sound's playback apart from the Sound Manager, owns a physical channel only while
// the sound is audible, and does all its work once per stage pass in
// SynchronizedSoundTask; the operations callers use only record requests.
//
// Pause states: 0 running; 1 paused with the physical channel paused; 2 paused with only
// the clock frozen (no physical channel is paused).
#pragma once

#include <cstdint>

#include "MMCommand.h"
#include "UUCallback.h"
#include "UUOwned.h"

class MMPhysicalSoundChannel;
class MMSoundGroup;
class MMSoundManager;

class MMLogicalSoundChannel {
public:
    static constexpr int32_t cFullVolume = 1024;
    static constexpr int32_t cNormalRate = 0x10000;

    // Starts with the group's pause and emulation counts as they are now and registers.
    explicit MMLogicalSoundChannel(MMSoundGroup* group);
    MMLogicalSoundChannel(MMLogicalSoundChannel const&) = delete;
    MMLogicalSoundChannel& operator=(MMLogicalSoundChannel const&) = delete;
    virtual ~MMLogicalSoundChannel();

    virtual void Finalize() { Flush(); }

    // Takes effect at the next SynchronizedSoundTask.
    void AnnounceNextSound(int32_t offset, bool looping);
    void SetVolume(int32_t volume);
    void SetPan(int32_t pan);
    void SetPlaybackRate(int32_t rate);
    void EndLooping();
    // 0 when not playing; the time since offset 0 of the sound would have played.
    int32_t GetElapsedTime() const;
    void SetSoundFinishedCommand(MMCommand const& command) { mSoundFinished = command; }
    void SetPumpingCallback(UUOwned<UUCallback> const& callback) { mPumping = callback; }
    // Ends the current sound without its finished command and drops the announcement.
    void Flush();

    void IncrementPauseCount();
    void DecrementPauseCount();
    void IncrementEmulationCount();
    void DecrementEmulationCount();

    // The per-pass work; the sound manager calls it.
    void SynchronizedSoundTask();

    int32_t GetVolume() const { return mVolume; }
    int32_t GetPan() const { return mPan; }
    int32_t GetPlaybackRate() const { return mRate; }
    bool IsPlaying() const { return mPlaying; }
    bool IsLooping() const { return mLooping; }
    bool IsAnnounced() const { return mAnnounced; }
    int32_t GetPauseCount() const { return mPauseCount; }
    int32_t GetEmulationCount() const { return mEmulationCount; }
    int32_t GetPauseState() const { return mPauseState; }
    MMPhysicalSoundChannel* GetPhysicalSoundChannel() const { return mPhysical.Get(); }
    MMSoundGroup* GetGroup() const { return mGroup; }

protected:
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnBeginEmulation();
    virtual void OnEndEmulation() {}
    virtual void OnNextSound() {}
    virtual UUOwned<MMPhysicalSoundChannel> CreatePhysicalSoundChannel() = 0;
    virtual bool DidSoundFinish();
    virtual void CleanUpAfterSoundFinished();
    virtual bool HasPlayingTimeElapsed() = 0;

    // Finalizes and deletes the channel held so far, then takes the new one when it is, or
    // can be, initialized, and tells it the volume, pan and rate.
    void OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel> const& channel);
    void StartPlaying(int32_t milliseconds);
    void EnforcePauseState();

private:
    enum PauseState : int32_t { cRunning = 0, cPhysicalPaused = 1, cClockPaused = 2 };

    void FlushPhysical();
    void TakeAnnouncement();
    void ClearAnnouncement();
    static int32_t ByteOffset(int32_t milliseconds, int32_t bytesPer40ms, int32_t frameBytes);

    int32_t mStart = 0; // running: the time of offset 0; paused: the elapsed time
    bool mPlaying = false;
    bool mLooping = false;
    int32_t mNextStart = 0;
    bool mAnnounced = false;
    bool mNextLooping = false;
    UUOwned<MMPhysicalSoundChannel> mPhysical;
    int32_t mPauseState = cRunning;
    int32_t mVolume = cFullVolume;
    int32_t mPan = 0;
    int32_t mRate = cNormalRate;
    MMSoundGroup* mGroup;     // borrowed: outlives its channels
    MMSoundManager* mManager; // borrowed: the group's
    UUOwned<UUCallback> mPumping;
    MMCommand mSoundFinished;
    int32_t mPauseCount;
    int32_t mEmulationCount;
};
