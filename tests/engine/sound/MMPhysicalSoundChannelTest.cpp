// Physical sound channels over the recording Sound Manager: buffer sizes and headers, the
// commands sent, buffers coming back done, partial and looping sources, failing commands,
// stalled sources, levels, pause and resume, and seeks of the streamed channel.
#include "MMPhysicalSoundChannel.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "MMPermanentPhysicalSoundChannel.h"
#include "MMPermanentSoundChannel.h"
#include "SoundTesting.h"

namespace {

// Plays sources in memory through a streamed channel and looks at what reaches the recording Sound
// Manager. A test completes buffers by hand, and the next pump of the tasks then releases and
// refills them. Tests that need a physical channel in a state of their own build one directly
// instead of calling Start.
class PhysicalChannel : public SoundFixture {
protected:
    // A streamed channel playing the source, after the pass that starts it.
    MMStreamedSoundChannel& Start(MemorySoundSource& source, bool looping = false) {
        // The new channel is built before the previous one is destroyed, so for a moment both
        // exist.
        channel = std::make_unique<MMStreamedSoundChannel>(&group, source, 1500);
        channel->Play(looping);
        Pass();
        return *channel;
    }
    // Needs a channel that holds a physical channel; the test that expects none asks the logical
    // channel instead.
    MMPhysicalSoundChannel& Physical() { return *channel->GetPhysicalSoundChannel(); }
    SndChannel* Sound() { return Physical().GetSoundChannel(); }
    // The kinds of the queued commands in the order sent. Immediate ones, such as volume and rate,
    // bypass the queue and are left out.
    std::vector<uint16_t> Commands() const {
        std::vector<uint16_t> kinds;
        for (const FakeSoundManager::Record& record : fake.GetLog())
            if (!record.immediate)
                kinds.push_back(record.command.cmd);
        return kinds;
    }

    std::unique_ptr<MMStreamedSoundChannel> channel;
};

// The total is the bytes of 1,500 ms rounded up to a multiple of 4,096, then split in four. For
// 16-bit mono at 22,050 Hz, 66,150 bytes become 17 x 4,096 = 69,632, or 17,408 a buffer.
TEST_F(PhysicalChannel, BuffersAreAQuarterOfTheBufferTimeInWholeFrames) {
    struct Case {
        MMSoundFormat format;
        uint32_t total;
        int32_t each;
    } const cases[] = {
        {cMono16At22k, 69632, 17408}, {cMono8At11k, 20480, 5120}, {cStereo16At44k, 266240, 66560}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.format);
        MemorySoundSource source(c.format, CountingBytes(8));
        MMStreamedSoundChannel logical(&group, source, 1500);
        MMStreamedPhysicalSoundChannel physical(logical, source, 1500);
        // The total is known before Initialize, while the capacity and the Sound Manager channel
        // are asked for after it.
        EXPECT_EQ(c.total, physical.GetTotalBufferSize());
        ASSERT_TRUE(physical.Initialize());
        EXPECT_EQ(c.each, physical.GetBufferCapacity());
        EXPECT_EQ(MMSoundFormatIsStereo(c.format) ? initStereo : initMono,
                  physical.GetSoundChannel()->init);
        physical.Finalize();
    }
}

TEST_F(PhysicalChannel, StartingQueuesFourBuffersWithHeadersAndSlotCallbacks) {
    // Six buffers' worth of sound, so that the four started here are full ones.
    MemorySoundSource source(cMono16At22k, CountingBytes(17408 * 6));
    Start(source);
    // The left and right levels share one parameter, 16 bits each; 256 is the full level.
    EXPECT_EQ(256 << 16 | 256, LastImmediate(volumeCmd));
    EXPECT_EQ(0x10000, LastImmediate(rateMultiplierCmd));
    std::vector<uint16_t> expected;
    for (int i = 0; i < 4; ++i) {
        // A callback follows its buffer in the queue, so it arrives once that buffer has been
        // played.
        expected.push_back(bufferCmd);
        expected.push_back(callBackCmd);
    }
    EXPECT_EQ(expected, Commands());
    // The log ends with the last buffer and its callback, so the buffer is second from the end.
    const FakeSoundManager::Record& buffer = fake.GetLog()[fake.GetLog().size() - 2];
    const auto* header = reinterpret_cast<const ExtSoundHeader*>(buffer.command.param2);
    // 17,408 bytes at two bytes a frame.
    EXPECT_EQ(8704u, header->numFrames);
    EXPECT_EQ(22050u << 16, header->sampleRate);
    EXPECT_EQ(16, header->sampleSize);
    EXPECT_EQ(1u, header->numChannels);
    // The callback carries the slot, 3 for the fourth buffer, and the physical channel it belongs
    // to, which is how a finished buffer is traced back.
    EXPECT_EQ(3, fake.GetLog().back().command.param1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(&Physical()), fake.GetLog().back().command.param2);
}

TEST_F(PhysicalChannel, TheFullRateOf44kHzFitsTheHeader) {
    MemorySoundSource source(cStereo16At44k, CountingBytes(64));
    Start(source);
    const ExtSoundHeader* header = nullptr;
    for (const FakeSoundManager::Record& record : fake.GetLog())
        if (record.command.cmd == bufferCmd && !header)
            header = reinterpret_cast<const ExtSoundHeader*>(record.command.param2);
    ASSERT_NE(nullptr, header);
    // 44,100 shifted by 16 is above the largest signed 32-bit number, so the rate has to be
    // unsigned. The 64 bytes make 16 frames of four bytes.
    EXPECT_EQ(44100u << 16, header->sampleRate);
    EXPECT_EQ(16u, header->numFrames);
}

TEST_F(PhysicalChannel, DoneOnlyWhenEveryBufferCameBackAfterTheEnd) {
    // Five full buffers and one of 100 bytes, six in all, for four slots.
    std::vector<unsigned char> bytes = CountingBytes(17408 * 5 + 100);
    MemorySoundSource source(cMono16At22k, bytes);
    Start(source);
    // Frees one slot, which the pump refills with the fifth buffer. The four then queued are
    // completed together, and the next pump queues the remaining 100 bytes.
    ASSERT_TRUE(fake.CompleteBuffer(Sound()));
    tasks.PumpTasks();
    fake.CompleteAll(Sound());
    tasks.PumpTasks();
    EXPECT_TRUE(source.IsDone());
    // The source running dry is not the end of the sound: the channel is done when the last buffer
    // has also come back and been released.
    EXPECT_FALSE(Physical().IsDonePlaying()) << "the last buffer is still queued";
    ASSERT_EQ(1, fake.CompleteAll(Sound()));
    tasks.PumpTasks();
    EXPECT_TRUE(Physical().IsDonePlaying());
    EXPECT_EQ(bytes, fake.GetPlayed());
}

TEST_F(PhysicalChannel, AShortSourceGivesOnePartialBuffer) {
    MemorySoundSource source(cMono8At11k, CountingBytes(1000));
    Start(source);
    EXPECT_EQ(1, fake.GetQueuedBuffers(Sound()));
    fake.CompleteAll(Sound());
    Pass();
    EXPECT_TRUE(channel->IsPlaying()) << "the pump after the pass releases the buffer";
    // The first pass looked at the channel before the buffer was released; this one finds it done.
    Pass();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(CountingBytes(1000), fake.GetPlayed());
}

TEST_F(PhysicalChannel, ALoopingShortSourceFillsWholeBuffersFromItsStart) {
    MemorySoundSource source(cMono8At11k, CountingBytes(1000));
    Start(source, true);
    EXPECT_EQ(4, fake.GetQueuedBuffers(Sound()));
    fake.CompleteAll(Sound());
    Pass();
    EXPECT_TRUE(channel->IsPlaying());
    ASSERT_EQ(4u * 5120, fake.GetPlayed().size());
    // Reading goes on from one buffer to the next without starting over, so the second buffer
    // begins at byte 120 of the sound.
    EXPECT_EQ(CountingBytes(1000)[120], fake.GetPlayed()[5120]) << "5120 = 5 x 1000 + 120";
    EXPECT_EQ(4, fake.GetQueuedBuffers(Sound()));
}

// Filling a buffer by rewinding at the end would never finish with a source that has no bytes, so
// such a source has to end the sound even when looping.
TEST_F(PhysicalChannel, ALoopingEmptySourceEndsInsteadOfSpinning) {
    MemorySoundSource source(cMono8At11k, {});
    Start(source, true);
    EXPECT_EQ(0, fake.GetQueuedBuffers(Sound()));
    EXPECT_TRUE(Physical().IsDonePlaying());
}

// A buffer whose command or callback was refused gets no callback, so the channel has to release
// it itself. Otherwise its slot would stay taken and the sound would never end.
TEST_F(PhysicalChannel, AFailedCommandCountsItsBufferAsPlayed) {
    for (uint16_t failing : {uint16_t(bufferCmd), uint16_t(callBackCmd)}) {
        SCOPED_TRACE(failing);
        // Two full buffers: one meets the failure, the other has to play to the end as usual.
        MemorySoundSource source(cMono8At11k, CountingBytes(5120 * 2));
        fake.FailCommands(failing, 1);
        Start(source);
        EXPECT_EQ(1u, Physical().GetDoneCounter()) << "released at the first pump";
        EXPECT_LT(PlayToEnd(*channel), 10);
        EXPECT_FALSE(channel->IsPlaying());
    }
}

TEST_F(PhysicalChannel, AStalledSourcePreparesNothingUntilItDelivers) {
    // 24,576 bytes fill four buffers of 5,120 and leave 4,096 for a fifth.
    std::vector<unsigned char> bytes = CountingBytes(4096 * 6);
    MemorySoundSource source(cMono8At11k, bytes);
    Start(source);
    source.stalled = true;
    fake.CompleteAll(Sound());
    tasks.PumpTasks();
    // A stall is not an end: the four buffers are released, but nothing is queued in their place
    // until the source delivers again.
    EXPECT_EQ(0, fake.GetQueuedBuffers(Sound()));
    EXPECT_EQ(4u, Physical().GetDoneCounter());
    source.stalled = false;
    tasks.PumpTasks();
    EXPECT_EQ(1, fake.GetQueuedBuffers(Sound())) << "the last 4,096 bytes";
    fake.CompleteAll(Sound());
    EXPECT_EQ(bytes, fake.GetPlayed());
}

TEST_F(PhysicalChannel, VolumeAndPanReachBothSidesLevels) {
    // The level is a quarter of the volume, so 1024 gives 256 and 200 gives 50. Pan lowers the
    // side it moves away from and leaves the other: 512 of 1024 to the right halves the left level
    // to 128.
    struct Case {
        int32_t volume, pan, left, right;
    } const cases[] = {{1024, 0, 256, 256},   {1024, 1024, 0, 256}, {1024, -1024, 256, 0},
                       {1024, 512, 128, 256}, {200, 0, 50, 50},     {0, 300, 0, 0}};
    MemorySoundSource source(cMono8At11k, CountingBytes(100000));
    Start(source);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        channel->SetVolume(c.volume);
        channel->SetPan(c.pan);
        // Read without a pass in between, so both setters must send the levels at once.
        EXPECT_EQ(c.left, fake.GetLeftLevel(Sound()));
        EXPECT_EQ(c.right, fake.GetRightLevel(Sound()));
    }
}

TEST_F(PhysicalChannel, PauseStopsTheRateAndKeepsTheQueue) {
    MemorySoundSource source(cMono8At11k, CountingBytes(100000));
    Start(source);
    group.IncrementPauseCount();
    Pass();
    EXPECT_EQ(0u, fake.GetRate(Sound()));
    EXPECT_EQ(4, fake.GetQueuedBuffers(Sound()));
    // At rate 0 nothing plays, so no buffer can complete and the four stay queued for the resume.
    EXPECT_FALSE(fake.CompleteBuffer(Sound()));
    group.DecrementPauseCount();
    Pass();
    EXPECT_EQ(0x10000u, fake.GetRate(Sound()));
    EXPECT_TRUE(fake.CompleteBuffer(Sound()));
}

TEST_F(PhysicalChannel, StreamedStartsWrapOffsetsAroundTheSoundsLength) {
    struct Case {
        // The length of 1,000 comes off for as long as the offset is above it: 2,500 becomes 500.
        // 3,000 stops at 1,000, the end of the sound, and does not go on to 0.
        int32_t offset, position;
    } const cases[] = {{0, 0}, {300, 300}, {1000, 1000}, {2500, 500}, {3000, 1000}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.offset);
        MemorySoundSource source(cMono8At11k, CountingBytes(1000));
        MMStreamedSoundChannel logical(&group, source, 1500);
        MMStreamedPhysicalSoundChannel physical(logical, source, 1500);
        ASSERT_TRUE(physical.Initialize());
        // Stalled before the start, so that filling buffers cannot move the position away from
        // where the seek left it.
        source.stalled = true;
        physical.StartPlaying(c.offset);
        EXPECT_EQ(c.position, source.GetPosition());
        physical.Finalize();
    }
    MemorySoundSource empty(cMono8At11k, {});
    MMStreamedSoundChannel logical(&group, empty, 1500);
    MMStreamedPhysicalSoundChannel physical(logical, empty, 1500);
    ASSERT_TRUE(physical.Initialize());
    // A length of 0 cannot be used to wrap an offset, so an empty source stays at 0 and is done at
    // once.
    physical.StartPlaying(5000);
    EXPECT_EQ(0, empty.GetPosition());
    EXPECT_TRUE(physical.IsDonePlaying());
}

// A Sound Manager whose channels, as a real mixer's, read their queued buffers until the
// moment they are disposed of.
class MixingUntilDisposed : public FakeSoundManager {
public:
    // Reads the end of each buffer queued on this channel before handing the disposal on, so the
    // buffers must still be allocated at this moment.
    OSErr DisposeChannel(SndChannel* sound) override {
        for (const Record& record : GetLog()) {
            auto* header = reinterpret_cast<const ExtSoundHeader*>(record.command.param2);
            // The command is checked before the header is read, because the second parameter of a
            // callback command is the physical channel and not a header.
            if (record.channel == sound && !record.immediate && record.command.cmd == bufferCmd &&
                header->samplePtr)
                bytesSeen += header->samplePtr[header->numFrames - 1] + 1;
        }
        return FakeSoundManager::DisposeChannel(sound);
    }
    int32_t bytesSeen = 0;
};

// The voice goes before the buffers it reads, also when the owner never finalized the
// channel.
TEST_F(PhysicalChannel, DestroyingWithoutFinalizeDisposesOfTheVoiceBeforeTheBuffers) {
    MixingUntilDisposed mixer;
    ScopedSoundBackend installed(&mixer);
    // Three buffers of 5,120 bytes and one of 4,640 fill the four slots.
    MemorySoundSource source(cMono8At11k, CountingBytes(20000));
    MMStreamedSoundChannel logical(&group, source, 1500);
    auto physical = std::make_unique<MMPermanentPhysicalSoundChannel>(logical, source, 1500);
    ASSERT_TRUE(physical->Initialize());
    physical->StartPlaying(0);
    ASSERT_EQ(4, mixer.GetQueuedBuffers(physical->GetSoundChannel()));
    // Destroyed without Finalize while its four buffers are still queued; the destructor has to
    // dispose of the Sound Manager channel first.
    physical.reset();
    EXPECT_GT(mixer.bytesSeen, 0);
}

TEST_F(PhysicalChannel, WithoutASoundManagerChannelNoPhysicalChannelIsTaken) {
    fake.FailNewChannel(notEnoughHardwareErr);
    MemorySoundSource source(cMono8At11k, CountingBytes(1000));
    Start(source);
    EXPECT_EQ(nullptr, channel->GetPhysicalSoundChannel());
    // Having no voice does not stop the sound: the logical channel goes on playing silently.
    EXPECT_TRUE(channel->IsPlaying());
}

} // namespace
