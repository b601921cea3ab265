// The generic sound channel: empty sounds stay idle, a streamed sound picks up after
// emulation with a fresh source, and the finished command follows the clock when silent.
#include "MMGenericSoundChannel.h"

#include <vector>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"
#include "MMSoundLoader.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "ScopedResourceFileErrorHandler.h"
#include "SoundCollectionTesting.h"
#include "SoundTesting.h"
#include "TaskRecording.h"

namespace {

// Plays a two-second tone from a built collection through a channel whose finished command logs a
// run. Rig passes move the channel on, while the command's task runs on a separate scheduler,
// which Finished drives from the same clock. The scheduler is declared before the task group that
// points to it, and the channel comes last, so it is destroyed before the log, the groups and the
// rig.
class GenericChannel : public TemporaryVolumeTest {
protected:
    void SetUp() override {
        TemporaryVolumeTest::SetUp();
        std::vector<uint8_t> bytes =
            BuildSoundFile(builder, {{"streamed", Tone{22050, 16, 1, 44100}, "streamed"}}, false);
        ASSERT_FALSE(bytes.empty()) << builder.Errors();
        WriteWholeFile(mFolder.PathOf("sounds"), bytes);
        loader = MMSoundLoader::Create(mRoot, UUFileSystemString<256>("sounds"), false);
        ASSERT_NE(nullptr, loader);
        // Set once for the whole test, before anything plays; each time the command's task runs,
        // it adds an entry to the log.
        channel.SetSoundFinishedCommand(
            MMCommand(&tasksGroup, UUOwned<UUCallback>(NewRecordingTask(&log, 1))));
    }
    void TearDown() override { MMSoundCollection::ShutDownCollections(); }
    // Runs the tasks due at the rig's present time and returns the total logged since the test
    // began, not the number since the last call. Without this call a command that was issued would
    // not show up in the log.
    int32_t Finished() {
        scheduler.RunTasks(rig.clock.Now());
        return int32_t(log.runs.size());
    }

    ScopedResourceFileErrorHandler errors;
    CollectionBuilder builder;
    SoundRig rig;
    MMSoundLoader* loader = nullptr;
    MMTaskManager scheduler;
    MMTaskGroup tasksGroup{&scheduler};
    TaskLog log;
    MMGenericSoundChannel channel{&rig.group};
};

TEST_F(GenericChannel, AnEmptySoundAnnouncesNothing) {
    channel.Play(MMSound(), false);
    EXPECT_EQ(0, channel.GetPlayingTime());
    EXPECT_EQ(cNoSoundID, channel.GetSoundID());
    EXPECT_FALSE(channel.IsAnnounced());
    rig.Pass();
    EXPECT_FALSE(channel.IsPlaying());
    // Ending up idle is not the same as finishing: an empty sound never started, so its command
    // must not run.
    EXPECT_EQ(0, Finished());
}

TEST_F(GenericChannel, AStreamedSoundResumesAfterEmulationWithAFreshSource) {
    channel.Play(MMSound(loader, 0), false);
    // 44,100 frames at 22,050 Hz make 2,000 ms.
    EXPECT_EQ(2000, channel.GetPlayingTime());
    rig.Pass();
    ASSERT_TRUE(channel.HasSource());
    rig.group.IncrementEmulationCount();
    // The clock runs on while emulating, so the sound has moved to 1,000 ms by the time a physical
    // channel is allowed again.
    rig.clock.Advance(1000);
    rig.group.DecrementEmulationCount();
    rig.Pass();
    ASSERT_NE(nullptr, channel.GetPhysicalSoundChannel()) << "the old source gave way";
    // Marks off what was played before the emulation, so that the comparison below sees the
    // resumed part alone.
    size_t before = rig.fake.GetPlayed().size();
    EXPECT_LT(rig.PlayToEnd(channel), 100);
    std::vector<uint8_t> samples = ToneSamples(Tone{22050, 16, 1, 44100});
    std::vector<uint8_t> played(rig.fake.GetPlayed().begin() + long(before),
                                rig.fake.GetPlayed().end());
    // 1,000 ms are 22,050 frames of two bytes, so the resumed part starts at byte 44,100, halfway
    // through the 88,200.
    EXPECT_EQ(std::vector<uint8_t>(samples.begin() + 44100, samples.end()), played);
    EXPECT_EQ(1, Finished());
}

TEST_F(GenericChannel, ASilentSoundFinishesWhenItsPlayingTimeHasPassed) {
    rig.group.IncrementEmulationCount();
    channel.Play(MMSound(loader, 0), false);
    rig.Pass();
    EXPECT_EQ(nullptr, channel.GetPhysicalSoundChannel());
    rig.clock.Advance(1999);
    rig.Pass();
    EXPECT_TRUE(channel.IsPlaying());
    // Reaching 2,000 ms is enough here, while the arcade channel has to go past its playing time.
    rig.clock.Advance(1);
    rig.Pass();
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(1, Finished());
}

} // namespace
