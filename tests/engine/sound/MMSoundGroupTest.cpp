// Sound groups: nested pauses and emulation of the manager, groups and channels, groups
// and channels made while paused, and the channels' registration.
#include "MMSoundGroup.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MMLogicalSoundChannel.h"
#include "MMPhysicalSoundChannel.h"
#include "MMSoundManager.h"

namespace {

// A channel without physical channels that counts its pause and emulation edges.
class CountingChannel : public MMLogicalSoundChannel {
public:
    explicit CountingChannel(MMSoundGroup* group) : MMLogicalSoundChannel(group) {}
    // These count calls of the hooks, while GetPauseCount gives the current depth, so a test can
    // tell a nested pause from a second edge.
    int32_t pauses = 0;
    int32_t resumes = 0;
    int32_t tasks = 0;

protected:
    void OnPause() override { ++pauses; }
    void OnResume() override { ++resumes; }
    UUOwned<MMPhysicalSoundChannel> CreatePhysicalSoundChannel() override { return {}; }
    bool HasPlayingTimeElapsed() override { return false; }
};

class SoundGroups : public testing::Test {
protected:
    MMSoundManager manager;
};

TEST_F(SoundGroups, ManagerPausesNestAndReachEveryGroupsChannels) {
    // Declared after the fixture's manager and before the channels, so destruction runs channels,
    // groups, manager, and nothing outlives what it points to.
    MMSoundGroup stage(&manager);
    MMSoundGroup scene(&manager);
    CountingChannel a(&stage), b(&scene);
    manager.IncrementPauseCount();
    manager.IncrementPauseCount();
    // Two manager pauses arrive as one: the manager keeps its own depth and passes on just the
    // step from 0 to 1, and later the step back to 0.
    EXPECT_EQ(1, a.GetPauseCount());
    EXPECT_EQ(1, b.GetPauseCount());
    manager.DecrementPauseCount();
    EXPECT_EQ(1, a.GetPauseCount()) << "the second pause still holds";
    manager.DecrementPauseCount();
    EXPECT_EQ(0, a.GetPauseCount());
    EXPECT_EQ(0, b.GetPauseCount());
    EXPECT_EQ(1, a.pauses);
    EXPECT_EQ(1, a.resumes);
}

TEST_F(SoundGroups, AScenePausedWhileTheStageIsPausedWaitsForBothToResume) {
    MMSoundGroup scene(&manager);
    CountingChannel channel(&scene);
    manager.IncrementPauseCount();
    scene.IncrementPauseCount();
    // The manager's pause and the scene's own add up, 1 + 1 = 2. OnResume waits until the sum is
    // back at 0, whichever side lets go first.
    EXPECT_EQ(2, channel.GetPauseCount());
    manager.DecrementPauseCount();
    EXPECT_EQ(1, channel.GetPauseCount());
    EXPECT_EQ(0, channel.resumes);
    scene.DecrementPauseCount();
    EXPECT_EQ(0, channel.GetPauseCount());
    EXPECT_EQ(1, channel.resumes);
}

TEST_F(SoundGroups, AGroupMadeWhileTheManagerIsPausedResumesWithIt) {
    manager.IncrementPauseCount();
    manager.IncrementPauseCount();
    MMSoundGroup late(&manager);
    CountingChannel channel(&late);
    // The new group takes over 1, not the manager's 2, because the manager will send it a single
    // decrement when its own count reaches 0. Copying 2 would leave the group paused for good.
    EXPECT_EQ(1, late.GetPauseCount());
    EXPECT_EQ(1, channel.GetPauseCount());
    late.IncrementPauseCount();
    EXPECT_EQ(2, channel.GetPauseCount()) << "the group's own pause still counts";
    late.DecrementPauseCount();
    manager.DecrementPauseCount();
    manager.DecrementPauseCount();
    EXPECT_EQ(0, late.GetPauseCount());
    EXPECT_EQ(0, channel.GetPauseCount());
}

TEST_F(SoundGroups, AChannelMadeInAPausedGroupStartsWithTheGroupsCount) {
    MMSoundGroup scene(&manager);
    manager.IncrementPauseCount();
    scene.IncrementPauseCount();
    CountingChannel channel(&scene);
    EXPECT_EQ(2, channel.GetPauseCount());
    // The count of 2 is taken over during construction, when a virtual call could not reach this
    // class's OnPause anyway. The later resume edge therefore has no pause edge before it, and a
    // subclass can't rely on the two being paired.
    EXPECT_EQ(0, channel.pauses) << "it starts paused without a pause edge";
    scene.DecrementPauseCount();
    manager.DecrementPauseCount();
    EXPECT_EQ(0, channel.GetPauseCount());
    EXPECT_EQ(1, channel.resumes);
}

TEST_F(SoundGroups, EmulationCascadesAsPausesDo) {
    MMSoundGroup scene(&manager);
    CountingChannel before(&scene);
    manager.IncrementEmulationCount();
    MMSoundGroup late(&manager);
    CountingChannel after(&late);
    scene.IncrementEmulationCount();
    // The older channel has 1 from the manager and 1 from its scene. The later one took 1 over
    // from its group, which the scene's count does not touch.
    EXPECT_EQ(2, before.GetEmulationCount());
    EXPECT_EQ(1, after.GetEmulationCount());
    manager.DecrementEmulationCount();
    scene.DecrementEmulationCount();
    EXPECT_EQ(0, before.GetEmulationCount());
    EXPECT_EQ(0, after.GetEmulationCount());
}

TEST_F(SoundGroups, ProcessRunsEveryRegisteredChannelUntilItIsDestroyed) {
    manager.Process(); // no channels: nothing happens
    MMSoundGroup scene(&manager);
    // Held by pointer so that it can be destroyed while its group and the other channel live on.
    auto first = std::make_unique<CountingChannel>(&scene);
    CountingChannel second(&scene);
    // An announcement alone starts nothing here; the next Process takes it up.
    first->AnnounceNextSound(0, true);
    second.AnnounceNextSound(0, true);
    manager.Process();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    first.reset();
    second.AnnounceNextSound(0, false);
    // This pass walks the channels again after one is gone. Its destructor must have unregistered
    // it, or the walk would use a dangling pointer.
    manager.Process();
    EXPECT_FALSE(second.IsAnnounced());
}

TEST_F(SoundGroups, AGroupWithoutManagerStillPausesItsChannels) {
    // A null manager is a valid argument: the group then starts from 0 and counts its own pauses
    // alone.
    MMSoundGroup alone(nullptr);
    CountingChannel channel(&alone);
    alone.IncrementPauseCount();
    EXPECT_EQ(1, channel.GetPauseCount());
    alone.DecrementPauseCount();
    EXPECT_EQ(0, channel.GetPauseCount());
}

} // namespace
