// Logical sound channels over the recording Sound Manager with a driven clock: the
// sound-finished command, replaced and looping sounds, pauses freezing the elapsed time,
// emulation following the clock and picking the sound up where the clock says.
#include "MMLogicalSoundChannel.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "MMPermanentSoundChannel.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "SoundTesting.h"
#include "TaskRecording.h"

namespace {

// 11,025 Hz, 8-bit mono: 441 bytes every 40 ms, so 11,025 bytes play one second.
constexpr int32_t cSecond = 11025;

// A streamed channel that, without a physical channel, finishes by its playing time.
class TimedChannel : public MMStreamedSoundChannel {
public:
    // The 1500 is the buffer time handed to the streamed channel; the playing time stays here and
    // matters to the clock check alone.
    TimedChannel(MMSoundGroup* group, MMSoundSource& source, int32_t playingTime)
        : MMStreamedSoundChannel(group, source, 1500), mPlayingTime(playingTime) {}

protected:
    // Reaching the playing time is enough: with 1,000 ms, the sound still plays at 999 and is over
    // at 1,000.
    bool HasPlayingTimeElapsed() override { return GetElapsedTime() >= mPlayingTime; }

private:
    int32_t mPlayingTime;
};

// Plays one second of counting bytes through a timed channel whose finished command logs a run.
// The bytes, the source and the channel are built in that order because each needs the one before,
// so the order of the members matters. The tests move the clock and run passes by hand.
class LogicalChannel : public SoundFixture {
protected:
    LogicalChannel() : source(cMono8At11k, bytes), channel(&group, source, 1000) {
        channel.SetSoundFinishedCommand(
            MMCommand(&tasksGroup, UUOwned<UUCallback>(NewRecordingTask(&log, 1))));
    }
    // Runs the tasks due now and returns the total logged so far, so a second call with the same
    // result means that nothing new ran.
    int32_t Finished() {
        scheduler.RunTasks(clock.Now());
        return int32_t(log.runs.size());
    }
    SndChannel* Sound() { return SoundChannelOf(channel); }

    std::vector<unsigned char> bytes = CountingBytes(cSecond);
    MemorySoundSource source;
    MMTaskManager scheduler;
    MMTaskGroup tasksGroup{&scheduler};
    TaskLog log;
    TimedChannel channel;
};

TEST_F(LogicalChannel, APlayedSoundEndsWithItsFinishedCommandOnce) {
    channel.Play(false);
    EXPECT_LT(PlayToEnd(channel), 20);
    EXPECT_EQ(bytes, fake.GetPlayed());
    EXPECT_EQ(1, Finished());
    // Another pass over the finished channel must not issue the command again.
    Pass();
    EXPECT_EQ(1, Finished());
}

TEST_F(LogicalChannel, ALoopingSoundNeverFinishesByItself) {
    channel.Play(true);
    for (int i = 0; i < 10; ++i) {
        Pass();
        // Completing the buffers by hand gives the channel every reason to end; looping has to
        // refill them on the next pass.
        fake.CompleteAll(Sound());
    }
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_GT(fake.GetPlayed().size(), bytes.size());
    EXPECT_EQ(0, Finished());
    // Flushing stops the channel without counting as a finish, so the command stays unrun.
    channel.Flush();
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(0, Finished());
}

TEST_F(LogicalChannel, ANewSoundReplacesThePlayingOneWithoutItsCommand) {
    channel.Play(false);
    Pass();
    clock.Advance(100);
    // Starts the next sound at 0 ms without looping. The elapsed time falls from 100 back to 0,
    // and the sound cut short does not issue its command.
    channel.AnnounceNextSound(0, false);
    Pass();
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_NE(nullptr, Sound());
    EXPECT_EQ(0, channel.GetElapsedTime()) << "the new sound starts from its beginning";
    EXPECT_EQ(0, Finished());
}

TEST_F(LogicalChannel, APauseFreezesTheElapsedTimeAndTheRate) {
    channel.Play(false);
    Pass();
    clock.Advance(120);
    EXPECT_EQ(120, channel.GetElapsedTime());
    group.IncrementPauseCount();
    // The pause reaches the Sound Manager on this pass, as a rate of 0; the clock has not moved
    // since the count was raised.
    Pass();
    EXPECT_EQ(0, LastImmediate(rateMultiplierCmd));
    clock.Advance(500);
    EXPECT_EQ(120, channel.GetElapsedTime());
    group.DecrementPauseCount();
    Pass();
    // 0x10000 is 1.0 in 16.16 fixed point, the normal rate.
    EXPECT_EQ(0x10000, LastImmediate(rateMultiplierCmd));
    clock.Advance(30);
    // 120 ms before the pause and 30 after it; the 500 in between do not count.
    EXPECT_EQ(150, channel.GetElapsedTime());
}

TEST_F(LogicalChannel, EmulationDropsThePhysicalChannelAndFinishesByTheClock) {
    channel.Play(false);
    Pass();
    group.IncrementEmulationCount();
    // The physical channel goes as soon as the count rises, without waiting for a pass, and its
    // Sound Manager channel goes with it.
    EXPECT_EQ(nullptr, channel.GetPhysicalSoundChannel());
    EXPECT_TRUE(fake.GetChannels().empty());
    clock.Advance(999);
    Pass();
    EXPECT_TRUE(channel.IsPlaying());
    clock.Advance(1);
    Pass();
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(1, Finished());
}

TEST_F(LogicalChannel, EndingEmulationPicksTheSoundUpWhereTheClockIs) {
    channel.Play(false);
    Pass();
    group.IncrementEmulationCount();
    clock.Advance(200);
    group.DecrementEmulationCount();
    Pass();
    ASSERT_NE(nullptr, Sound());
    // No buffer was completed before the emulation, so the first byte played comes from the
    // resumed sound.
    fake.CompleteBuffer(Sound());
    const std::vector<unsigned char>& played = fake.GetPlayed();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(bytes[2205], played[0]) << "200 ms = 2,205 bytes";
}

TEST_F(LogicalChannel, EmulationEndedWhilePausedStartsTheNewChannelPaused) {
    channel.Play(false);
    Pass();
    clock.Advance(100);
    group.IncrementPauseCount();
    Pass();
    group.IncrementEmulationCount();
    // Emulation starts and ends within the pause, so the physical channel is replaced while the
    // rate must stay at 0. Were the new channel started at the normal rate, the sound would run
    // through the pause.
    group.DecrementEmulationCount();
    clock.Advance(400);
    Pass();
    ASSERT_NE(nullptr, Sound());
    EXPECT_EQ(0u, fake.GetRate(Sound()));
    // The 400 ms passed while paused, so the sound is still at 100.
    EXPECT_EQ(100, channel.GetElapsedTime());
    group.DecrementPauseCount();
    Pass();
    EXPECT_EQ(0x10000u, fake.GetRate(Sound()));
}

TEST_F(LogicalChannel, ASoundAnnouncedWhilePausedStaysPausedOnItsFlushedChannel) {
    channel.Play(false);
    Pass();
    group.IncrementPauseCount();
    Pass();
    // Replacing the sound flushes the channel, which must bring back neither the normal rate nor
    // another volume.
    channel.AnnounceNextSound(0, false);
    Pass();
    EXPECT_EQ(0u, fake.GetRate(Sound()));
    EXPECT_EQ(MMLogicalSoundChannel::cFullVolume, channel.GetVolume());
    EXPECT_EQ(256, fake.GetLeftLevel(Sound()));
}

TEST_F(LogicalChannel, AVolumeSetBeforePlayingReachesTheNewPhysicalChannel) {
    // No physical channel has been started yet, so the logical channel has to remember both
    // settings. Volume 512 is half of 1024 and gives a level of 128 out of 256; pan -1024 silences
    // the right side.
    channel.SetVolume(512);
    channel.SetPan(-1024);
    channel.Play(false);
    Pass();
    EXPECT_EQ(128, fake.GetLeftLevel(Sound()));
    EXPECT_EQ(0, fake.GetRightLevel(Sound()));
}

} // namespace
