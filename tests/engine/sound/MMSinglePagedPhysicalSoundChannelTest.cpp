// Single-paged physical channels, driven by special sound channels over sources in memory:
// the stretch read, one buffer per playback or the whole block again while looping, start
// offsets, a source that ends early, and finishing by the clock when silent.
#include "MMSinglePagedPhysicalSoundChannel.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "MMSpecialSoundChannel.h"
#include "SoundTesting.h"

namespace {

// Plays stretches of counting bytes through special channels and checks how the single block
// behind them is handed to the Sound Manager. A test makes a channel with Make, which also creates
// its physical channel unless the group is emulating. Playing and passes then queue the block, and
// buffers are completed by hand.
class SinglePaged : public SoundFixture {
protected:
    // 11,025 Hz 8-bit mono: 441 bytes every 40 ms.
    MMSpecialSoundChannel& Make(int32_t duration, size_t bytes = 4410) {
        channel = std::make_unique<MMSpecialSoundChannel>(
            &group,
            UUOwned<MMSoundSource>(new MemorySoundSource(cMono8At11k, CountingBytes(bytes))),
            duration);
        return *channel;
    }
    MMSinglePagedPhysicalSoundChannel* Physical() {
        return static_cast<MMSinglePagedPhysicalSoundChannel*>(channel->GetPhysicalSoundChannel());
    }

    std::unique_ptr<MMSpecialSoundChannel> channel;
};

TEST_F(SinglePaged, TheDurationsBytesPlayAsOneBuffer) {
    Make(80).Play(false);
    ASSERT_NE(nullptr, Physical());
    // 80 ms are two steps of 441 bytes.
    EXPECT_EQ(882, Physical()->GetSize());
    EXPECT_EQ(1, Physical()->GetUseCount());
    Pass();
    EXPECT_EQ(1, fake.GetQueuedBuffers(SoundChannelOf(*channel)));
    EXPECT_LT(PlayToEnd(*channel), 5);
    EXPECT_EQ(CountingBytes(882), fake.GetPlayed());
}

TEST_F(SinglePaged, ASourceEndingEarlyGivesAShorterSound) {
    // 1,000 ms would need 11,025 bytes, but the source has 500. The size is known without playing,
    // since the block is read when the channel is made.
    Make(1000, 500);
    EXPECT_EQ(500, Physical()->GetSize());
}

TEST_F(SinglePaged, LoopingHandsOutTheWholeBlockAgain) {
    Make(40).Play(true);
    Pass();
    // Each of the four buffers is the whole 441-byte block. Streamed channels instead fill whole
    // buffers by running on past the end of the sound.
    EXPECT_EQ(4, fake.GetQueuedBuffers(SoundChannelOf(*channel)));
    fake.CompleteAll(SoundChannelOf(*channel));
    Pass();
    ASSERT_EQ(4u * 441, fake.GetPlayed().size());
    EXPECT_EQ(CountingBytes(441)[0], fake.GetPlayed()[441]);
    EXPECT_TRUE(channel->IsPlaying());
}

TEST_F(SinglePaged, StartOffsetsClampOrWrapAroundTheSize) {
    struct Case {
        int32_t milliseconds;
        bool looping;
        // The block is 882 bytes. A start at 40 ms leaves 441, and 200 ms is byte 2,205, past the
        // end, so nothing plays. When looping, 120 ms is byte 1,323, which wraps to 441.
        size_t played;
    } const cases[] = {{40, false, 441}, {200, false, 0}, {120, true, 882 - 441}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        // The cases share one Sound Manager, so bytes from the case before would spoil the count.
        fake.ClearPlayed();
        Make(80);
        channel->AnnounceNextSound(c.milliseconds, c.looping);
        Pass();
        ASSERT_NE(nullptr, SoundChannelOf(*channel));
        // Completes a single buffer, so a looping case counts just the part up to the end of the
        // block and not the repeats queued behind it.
        fake.CompleteBuffer(SoundChannelOf(*channel));
        EXPECT_EQ(c.played, fake.GetPlayed().size());
    }
}

TEST_F(SinglePaged, ASilentChannelFinishesOnlyPastItsDuration) {
    group.IncrementEmulationCount();
    Make(100).Play(false);
    EXPECT_EQ(nullptr, Physical()) << "made at once only when not emulating";
    Pass();
    clock.Advance(100);
    Pass();
    EXPECT_TRUE(channel->IsPlaying());
    // 100 ms is not yet past the duration; 101 is.
    clock.Advance(1);
    Pass();
    EXPECT_FALSE(channel->IsPlaying());
}

} // namespace
