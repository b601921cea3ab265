// Arcade sound channels over a built collection: a ring of channels shares one block of
// the whole sound, each plays it to its end, and leaving the ring keeps the others playing.
#include "MMArcadeSoundChannel.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"
#include "MMSinglePagedPhysicalSoundChannel.h"
#include "MMSoundLoader.h"
#include "ScopedResourceFileErrorHandler.h"
#include "SoundCollectionTesting.h"
#include "SoundTesting.h"

namespace {

// Writes a sound file holding one tone to a temporary volume and loads it, so that the channels
// under test play a real collection entry, sound 0. The tests build their channels on the rig's
// group, and the rig then moves its clock and runs its passes. Channels are locals of the test
// bodies, so they are gone before TearDown shuts the collections down.
class ArcadeChannel : public TemporaryVolumeTest {
protected:
    void SetUp() override {
        TemporaryVolumeTest::SetUp();
        std::vector<uint8_t> bytes = BuildSoundFile(builder, {{"shot", tone}}, false);
        ASSERT_FALSE(bytes.empty()) << builder.Errors();
        WriteWholeFile(mFolder.PathOf("sounds"), bytes);
        loader = MMSoundLoader::Create(mRoot, UUFileSystemString<256>("sounds"), false);
        ASSERT_NE(nullptr, loader);
    }
    void TearDown() override { MMSoundCollection::ShutDownCollections(); }
    // The cast is unchecked, so it suits arcade channels alone. A channel without a physical
    // channel gives null here, as a static_cast keeps null.
    static MMSinglePagedPhysicalSoundChannel* Physical(MMLogicalSoundChannel& channel) {
        return static_cast<MMSinglePagedPhysicalSoundChannel*>(channel.GetPhysicalSoundChannel());
    }

    // 2,205 frames at 22,050 Hz last 100 ms and take 4,410 bytes at two bytes a frame; the tests
    // count on both numbers.
    Tone tone{22050, 16, 1, 2205};
    ScopedResourceFileErrorHandler errors;
    CollectionBuilder builder;
    SoundRig rig;
    MMSoundLoader* loader = nullptr;
};

TEST_F(ArcadeChannel, ARingSharesOneBlockAndEachMemberPlaysTheWholeSound) {
    // Held by pointer so that it can leave the ring before the other two, which live to the end of
    // the test.
    auto first = std::make_unique<MMArcadeSoundChannel>(&rig.group, MMSound(loader, 0));
    MMArcadeSoundChannel second(&rig.group, *first);
    // Joining through the second member puts the third behind it, so the ring runs first, second,
    // third and back to first.
    MMArcadeSoundChannel third(&rig.group, second);
    ASSERT_NE(nullptr, Physical(*first));
    EXPECT_EQ(4410, Physical(*first)->GetSize());
    EXPECT_TRUE(Physical(third)->SharesBlockWith(*Physical(*first)));
    EXPECT_EQ(3, Physical(second)->GetUseCount());
    EXPECT_EQ(&second, first->GetNext());
    EXPECT_EQ(&third, second.GetNext());
    EXPECT_EQ(first.get(), third.GetNext());
    first.reset();
    EXPECT_EQ(2, Physical(second)->GetUseCount());
    EXPECT_EQ(&second, third.GetNext()) << "the ring closes behind the one that left";
    third.Play(false);
    EXPECT_LT(rig.PlayToEnd(third), 10);
    EXPECT_EQ(ToneSamples(tone), rig.fake.GetPlayed());
}

TEST_F(ArcadeChannel, ASilentMemberFinishesOnlyPastThePlayingTime) {
    // Raised before the channel is made, so no physical channel is taken and the end can come from
    // the clock alone.
    rig.group.IncrementEmulationCount();
    MMArcadeSoundChannel channel(&rig.group, MMSound(loader, 0));
    EXPECT_EQ(nullptr, channel.GetPhysicalSoundChannel());
    channel.Play(false);
    rig.Pass();
    rig.clock.Advance(100);
    rig.Pass();
    EXPECT_TRUE(channel.IsPlaying());
    // At exactly 100 ms the sound still counts as playing; the elapsed time has to exceed the
    // playing time, so 101 ms ends it.
    rig.clock.Advance(1);
    rig.Pass();
    EXPECT_FALSE(channel.IsPlaying());
}

} // namespace
