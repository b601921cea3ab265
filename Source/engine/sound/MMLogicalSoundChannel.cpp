// The logical sound channel: recorded requests, the per-pass task, pause enforcement and
// the handing of the sound to and from a physical channel.
#include "MMLogicalSoundChannel.h"

#include "ALApplicationClock.h"
#include "MMPhysicalSoundChannel.h"
#include "MMSoundGroup.h"

// Keeps the timing of one sound and acts on it in a task run once per pass. The task first ends a
// finished sound, then lets an announced one replace whatever still plays, and otherwise creates a
// missing physical channel or brings the pause state in line with the count. Time runs on the
// application clock, so playback can go on without a physical channel and rejoin at the elapsed
// time. Pausing takes effect in EnforcePauseState, while the start of emulation drops the physical
// channel at once.
MMLogicalSoundChannel::MMLogicalSoundChannel(MMSoundGroup* group)
    : mGroup(group), mManager(group->GetManager()), mPauseCount(group->GetPauseCount()),
      mEmulationCount(group->GetEmulationCount()) {
    mGroup->RegisterSoundChannel(this);
}

MMLogicalSoundChannel::~MMLogicalSoundChannel() {
    // The physical channel refers back to this object, so it goes first. A derived class whose
    // physical channel uses more than this base must drop it in its own destructor, as
    // MMStreamedSoundChannel does.
    mPhysical = UUOwned<MMPhysicalSoundChannel>();
    mGroup->UnregisterSoundChannel(this);
}

// A second announcement before the next task replaces the first.
void MMLogicalSoundChannel::AnnounceNextSound(int32_t offset, bool looping) {
    mNextStart = offset;
    mAnnounced = true;
    mNextLooping = looping;
}

void MMLogicalSoundChannel::SetVolume(int32_t volume) {
    if (volume == mVolume)
        return;
    // Stored before the call, because the physical channel reads the volume back from here.
    mVolume = volume;
    if (mPhysical)
        mPhysical->OnLogicalSoundChannelVolumeChange();
}

void MMLogicalSoundChannel::SetPan(int32_t pan) {
    if (pan == mPan)
        return;
    mPan = pan;
    if (mPhysical)
        mPhysical->OnLogicalSoundChannelPanChange();
}

void MMLogicalSoundChannel::SetPlaybackRate(int32_t rate) {
    if (rate == mRate)
        return;
    mRate = rate;
    if (mPhysical)
        mPhysical->OnLogicalSoundChannelRateChange();
}

// Acts on the current sound; the looping flag of a waiting announcement stays as it is.
void MMLogicalSoundChannel::EndLooping() {
    if (!mPlaying || !mLooping)
        return;
    mLooping = false;
    if (mPhysical)
        mPhysical->EndLooping();
}

int32_t MMLogicalSoundChannel::GetElapsedTime() const {
    if (!mPlaying)
        return 0;
    if (mPauseState != cRunning)
        return mStart;
    // Subtracted as unsigned so that a clock that wraps around still gives the right difference.
    return int32_t(uint32_t(ALGetApplicationTime()) - uint32_t(mStart));
}

void MMLogicalSoundChannel::Flush() {
    if (mPlaying) {
        // The physical channel is emptied but kept, ready for the next sound.
        FlushPhysical();
        CleanUpAfterSoundFinished();
    }
    ClearAnnouncement();
}

// Going back to the clock-only pause makes the next EnforcePauseState pause the new Sound Manager
// channel too.
void MMLogicalSoundChannel::FlushPhysical() {
    if (!mPhysical)
        return;
    mPhysical->Flush();
    // The flush replaced the Sound Manager channel with one that is not paused.
    if (mPauseState == cPhysicalPaused)
        mPauseState = cClockPaused;
}

// Pauses nest: two increments need two decrements before OnResume runs. Just the step from 0 to 1
// calls the hook, and the sound itself is paused by a later EnforcePauseState.
void MMLogicalSoundChannel::IncrementPauseCount() {
    if (++mPauseCount == 1)
        OnPause();
}

void MMLogicalSoundChannel::DecrementPauseCount() {
    if (--mPauseCount == 0)
        OnResume();
}

void MMLogicalSoundChannel::IncrementEmulationCount() {
    if (++mEmulationCount == 1)
        OnBeginEmulation();
}

void MMLogicalSoundChannel::DecrementEmulationCount() {
    if (--mEmulationCount == 0)
        OnEndEmulation();
}

// The sound stays marked as playing. Once the count is back at 0, the task makes a new channel and
// starts it at the elapsed time.
void MMLogicalSoundChannel::OnBeginEmulation() {
    if (mPhysical)
        OwnPhysicalSoundChannel(UUOwned<MMPhysicalSoundChannel>());
}

bool MMLogicalSoundChannel::DidSoundFinish() {
    if (mLooping)
        return false;
    if (!mPhysical)
        return HasPlayingTimeElapsed();
    return mPhysical->IsDonePlaying();
}

void MMLogicalSoundChannel::CleanUpAfterSoundFinished() {
    mStart = 0;
    mPlaying = false;
    mLooping = false;
}

void MMLogicalSoundChannel::SynchronizedSoundTask() {
    if (mPlaying && DidSoundFinish()) {
        // The state is cleared before the command runs, so an announcement made during Execute
        // finds the channel idle and is taken further down in the same pass.
        CleanUpAfterSoundFinished();
        if (mSoundFinished.GetGroup())
            mSoundFinished.Execute();
    }
    // A sound replaced while it plays ends here without its finished command.
    if (mPlaying && mAnnounced) {
        FlushPhysical();
        CleanUpAfterSoundFinished();
    }
    if (mAnnounced) {
        TakeAnnouncement();
    } else if (mPlaying && mEmulationCount == 0) {
        if (!mPhysical) {
            // If the channel cannot be initialized, mPhysical stays null, StartPlaying just sets
            // the clock to the same elapsed time, and the next pass tries again.
            OwnPhysicalSoundChannel(CreatePhysicalSoundChannel());
            StartPlaying(GetElapsedTime());
        } else {
            EnforcePauseState();
        }
    }
    if (mPumping)
        mPumping->Callback();
}

void MMLogicalSoundChannel::TakeAnnouncement() {
    mStart = mNextStart;
    mPlaying = true;
    mLooping = mNextLooping;
    // Cleared before the hook, so an announcement made in OnNextSound is kept for the next pass.
    ClearAnnouncement();
    OnNextSound();
    if (!mPhysical && mEmulationCount == 0)
        OwnPhysicalSoundChannel(CreatePhysicalSoundChannel());
    StartPlaying(mStart);
}

void MMLogicalSoundChannel::ClearAnnouncement() {
    mNextStart = 0;
    mAnnounced = false;
    mNextLooping = false;
}

int32_t MMLogicalSoundChannel::ByteOffset(int32_t milliseconds, int32_t bytesPer40ms,
                                          int32_t frameBytes) {
    // The product needs 64 bits: 400,000 ms at 7,056 bytes per 40 ms passes 2^31 before the
    // division.
    int32_t offset = int32_t(int64_t(milliseconds) * bytesPer40ms / 40);
    if (offset < 0)
        return 0;
    // Cut down to a whole frame, or the samples would be read out of step: 15 ms at 7,056 bytes
    // per 40 ms is 2,646, which becomes 2,644 for 4-byte frames.
    return offset - offset % frameBytes;
}

void MMLogicalSoundChannel::StartPlaying(int32_t milliseconds) {
    // Comes first so that a channel due to be paused is at rate 0 before it gets buffers. What it
    // does to mStart is overwritten below.
    EnforcePauseState();
    if (mPhysical) {
        MMSoundFormat format = mPhysical->GetFormat();
        mPhysical->StartPlaying(ByteOffset(milliseconds, MMSoundFormatBytesPer40ms(format),
                                           MMSoundFormatBytesPerFrame(format)));
    }
    // Starting at 300 ms when the clock reads 10,000 stores 300 if paused and 9,700 if running.
    mStart = milliseconds;
    if (mPauseState == cRunning)
        mStart = int32_t(uint32_t(ALGetApplicationTime()) - uint32_t(milliseconds));
}

// The same subtraction converts mStart both ways, so it must run once per change. With a start of
// 9,700, pausing at 10,000 stores 300, and resuming at 12,000 stores 11,700. A clock-only pause
// enters the first branch again, to pause a physical channel gained since.
void MMLogicalSoundChannel::EnforcePauseState() {
    int32_t now = ALGetApplicationTime();
    if (mPauseCount != 0 && mPauseState != cPhysicalPaused) {
        if (mPauseState == cRunning) {
            mStart = int32_t(uint32_t(now) - uint32_t(mStart));
            mPauseState = cClockPaused;
        }
        if (mPhysical) {
            mPhysical->Pause();
            mPauseState = cPhysicalPaused;
        }
    } else if (mPauseCount == 0 && mPauseState != cRunning) {
        if (mPauseState == cPhysicalPaused && mPhysical)
            mPhysical->Resume();
        mStart = int32_t(uint32_t(now) - uint32_t(mStart));
        mPauseState = cRunning;
    }
}

void MMLogicalSoundChannel::OwnPhysicalSoundChannel(
    UUOwned<MMPhysicalSoundChannel> const& channel) {
    if (mPhysical) {
        mPhysical = UUOwned<MMPhysicalSoundChannel>();
        // The paused channel is gone, and its successor has yet to be paused.
        if (mPauseState == cPhysicalPaused)
            mPauseState = cClockPaused;
    }
    if (channel && !channel->IsInitialized() && !channel->Initialize())
        return;
    mPhysical = channel;
    if (!mPhysical)
        return;
    // These calls read the settings back from this object. The last one sets a playing rate, so a
    // pause has to be enforced after this method, as StartPlaying does.
    mPhysical->OnLogicalSoundChannelVolumeChange();
    mPhysical->OnLogicalSoundChannelPanChange();
    mPhysical->OnLogicalSoundChannelRateChange();
}
