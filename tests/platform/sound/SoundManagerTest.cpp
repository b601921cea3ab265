// The mixer pulled without a device, the Sound Manager calls over an installed backend, and
// the SDL device on SDL's dummy driver.
#include "SoundManager.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks sound playback twice over: by pulling frames from a mixer by hand, and by letting an SDL
// device consume them in real time. Commands queued with SndDoCommand play in order, while
// SndDoImmediate changes a channel's volume or rate ahead of the queue. A callback command placed
// behind a buffer tells when that buffer has been used up. CountCallback records this in two
// atomics, since with the real device the test waits in a different thread from the one that
// plays.
std::atomic<int32_t> gCallbacks{0};
std::atomic<int32_t> gLastSlot{-1};

void CountCallback(SndChannel*, SndCommand* command) {
    // The slot is stored before the count goes up, so whoever sees the new count can also read its
    // slot.
    gLastSlot.store(command->param1);
    gCallbacks.fetch_add(1);
}

ExtSoundHeader Header(const void* samples, uint32_t frames, uint32_t channels, uint16_t bits,
                      uint32_t hertz) {
    ExtSoundHeader header;
    // Only the address is kept, so the samples must outlive every use of the header.
    header.samplePtr = static_cast<const unsigned char*>(samples);
    header.numFrames = frames;
    header.numChannels = channels;
    header.sampleSize = bits;
    // The rate is 16.16 fixed point: 44100 becomes 0xAC440000. The unsigned type is needed because
    // that value does not fit a signed 32-bit integer.
    header.sampleRate = hertz << 16;
    return header;
}

SndCommand Command(uint16_t cmd, int16_t param1, intptr_t param2) {
    SndCommand command;
    command.cmd = cmd;
    command.param1 = param1;
    command.param2 = param2;
    return command;
}

class SoundMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCallbacks = 0;
        gLastSlot = -1;
        ASSERT_EQ(noErr, SndNewChannel(&channel, sampledSynth, initMono, CountCallback));
    }
    // Queues the buffer and then its callback, so the callback comes due only once the buffer is
    // finished. The command carries the header's address, so the caller keeps header and samples
    // alive until they have been mixed.
    void Queue(const ExtSoundHeader& header, int16_t slot) {
        SndCommand buffer = Command(bufferCmd, 0, reinterpret_cast<intptr_t>(&header));
        SndCommand callback = Command(callBackCmd, slot, 0);
        ASSERT_EQ(noErr, SndDoCommand(channel, &buffer, true));
        ASSERT_EQ(noErr, SndDoCommand(channel, &callback, true));
    }
    std::vector<int16_t> Mix(int32_t frames) {
        // Two samples a frame, left then right. The non-zero fill makes any sample that Mix leaves
        // unwritten show up instead of passing for silence.
        std::vector<int16_t> out(size_t(frames) * 2, 0x7777);
        mixer.Mix(out.data(), frames);
        return out;
    }

    // Declared before the scope that holds its address, so it is destroyed after that scope.
    SoundMixer mixer;
    ScopedSoundBackend scope{&mixer};
    SndChannel* channel = nullptr;
};

TEST_F(SoundMixerTest, PlaysABufferAtBothSidesThenReportsItsCallback) {
    std::vector<int16_t> samples(100, 1000);
    ExtSoundHeader header = Header(samples.data(), 100, 1, 16, 44100);
    Queue(header, 3);
    std::vector<int16_t> out = Mix(100);
    EXPECT_EQ(1000, out[0]);
    // The right side of the last frame: index 99 * 2 + 1.
    EXPECT_EQ(1000, out[199]);
    EXPECT_EQ(1, gCallbacks.load());
    EXPECT_EQ(3, gLastSlot.load());
    EXPECT_EQ(0, Mix(10)[0]) << "silence when nothing is queued";
}

TEST_F(SoundMixerTest, LevelsScaleEachSideAndTheOutputVolumeScalesBoth) {
    std::vector<int16_t> samples(10, 1024);
    ExtSoundHeader header = Header(samples.data(), 10, 1, 16, 44100);
    // The low half is the left level and the high half the right, with 256 as full: left stays
    // whole, right is halved.
    SndCommand volume = Command(volumeCmd, 0, 128 << 16 | 256);
    ASSERT_EQ(noErr, SndDoImmediate(channel, &volume));
    // Both sides at 0x80, one half. Left becomes 1024 * 1 * 1/2 = 512 and right 1024 * 1/2 * 1/2 =
    // 256.
    ASSERT_EQ(noErr, SetDefaultOutputVolume(0x00800080));
    Queue(header, 0);
    std::vector<int16_t> out = Mix(10);
    EXPECT_EQ(512, out[0]);
    EXPECT_EQ(256, out[1]);
    int32_t level = 0;
    EXPECT_EQ(noErr, GetDefaultOutputVolume(&level));
    EXPECT_EQ(0x00800080, level);
}

TEST_F(SoundMixerTest, EightBitStereoAtHalfRateTakesTwiceTheFrames) {
    // Two frames of left and right. Eight-bit samples are unsigned around 128, so 128 gives 0, 0
    // gives -128 * 256 = -32768 and 255 gives 127 * 256.
    const unsigned char samples[4] = {128, 0, 255, 128};
    ExtSoundHeader header = Header(samples, 2, 2, 8, 22050);
    Queue(header, 0);
    // At half the output rate each source frame fills two output frames, so three frames end
    // midway through the second one. Its callback waits for the fourth.
    std::vector<int16_t> out = Mix(3);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(-32768, out[1]);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(-32768, out[3]);
    EXPECT_EQ(127 * 256, out[4]);
    EXPECT_EQ(0, gCallbacks.load());
    Mix(1);
    EXPECT_EQ(1, gCallbacks.load());
}

TEST_F(SoundMixerTest, RateZeroHoldsTheQueueUntilTheRateComesBack) {
    std::vector<int16_t> samples(50, 300);
    ExtSoundHeader header = Header(samples.data(), 50, 1, 16, 44100);
    SndCommand stop = Command(rateMultiplierCmd, 0, 0);
    ASSERT_EQ(noErr, SndDoImmediate(channel, &stop));
    Queue(header, 0);
    EXPECT_EQ(0, Mix(100)[0]);
    EXPECT_EQ(0, gCallbacks.load());
    SndCommand normal = Command(rateMultiplierCmd, 0, 0x10000);
    ASSERT_EQ(noErr, SndDoImmediate(channel, &normal));
    // The held buffer starts from its first frame: 50 frames are just enough to finish it and run
    // the callback, so the silent mix used none of it.
    EXPECT_EQ(300, Mix(50)[0]);
    EXPECT_EQ(1, gCallbacks.load());
}

TEST_F(SoundMixerTest, ARefusedCommandOrChannelReportsItsError) {
    SndCommand callback = Command(callBackCmd, 0, 0);
    // Nothing is mixed in this test, so the commands stay queued and the next one finds no room.
    // The true argument asks for an error instead of a wait.
    for (int32_t i = 0; i < SoundMixer::cQueueLength; ++i)
        ASSERT_EQ(noErr, SndDoCommand(channel, &callback, true));
    EXPECT_EQ(queueFull, SndDoCommand(channel, &callback, true));
    EXPECT_EQ(paramErr, SndDoImmediate(channel, &callback));
    // An address that SndNewChannel never returned, to show that an unknown channel is refused.
    SndChannel* other = reinterpret_cast<SndChannel*>(&callback);
    EXPECT_EQ(badChannel, SndDoCommand(other, &callback, true));
    // Starts non-null so that the check below proves the failed call cleared it.
    SndChannel* made = reinterpret_cast<SndChannel*>(&callback);
    EXPECT_EQ(badChannel, SndNewChannel(&made, 3, initMono, CountCallback));
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(noErr, SndDisposeChannel(channel, true));
    EXPECT_EQ(badChannel, SndDisposeChannel(channel, true));
}

// The real device on SDL's dummy driver, which consumes buffers in real time.
class SDLSoundBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the device opens, because SDL reads it when it picks a driver; the final 1
        // replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gCallbacks = 0;
    }
};

TEST_F(SDLSoundBackendTest, TheDummyDriverPlaysQueuedBuffersToTheirCallbacks) {
    SDLSoundBackend backend;
    ASSERT_TRUE(backend.Open());
    EXPECT_STREQ("dummy", backend.GetDriverName());
    ScopedSoundBackend scope(&backend);
    SndChannel* channel = nullptr;
    ASSERT_EQ(noErr, SndNewChannel(&channel, sampledSynth, initStereo, CountCallback));
    // 441 stereo frames at 44100 Hz last 10 ms, so the two queued buffers need about 20 ms of real
    // time.
    std::vector<int16_t> samples(2 * 441, 0);
    ExtSoundHeader header = Header(samples.data(), 441, 2, 16, 44100);
    for (int16_t slot = 0; slot < 2; ++slot) {
        SndCommand buffer = Command(bufferCmd, 0, reinterpret_cast<intptr_t>(&header));
        SndCommand callback = Command(callBackCmd, slot, 0);
        ASSERT_EQ(noErr, SndDoCommand(channel, &buffer, true));
        ASSERT_EQ(noErr, SndDoCommand(channel, &callback, true));
    }
    // Bounds the wait, so a device that never consumes the buffers fails the count check instead
    // of hanging the suite.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gCallbacks.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(2, gCallbacks.load());
    // Disposed here while the header and samples still exist, since the queued commands point to
    // them.
    EXPECT_EQ(noErr, SndDisposeChannel(channel, true));
}

} // namespace
