// What the sound tests share: a sound source over bytes in memory that can be made to
// deliver nothing for a while, and a fixture with the recording Sound Manager, a driven
// application clock, the process task manager and a sound manager with one group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationTimeDriver.h"
#include "FakeSoundManager.h"
#include "MMLogicalSoundChannel.h"
#include "MMPhysicalSoundChannel.h"
#include "MMSoundGroup.h"
#include "MMSoundManager.h"
#include "MMSoundSource.h"
#include "UUPulseTaskManager.h"

enum : MMSoundFormat {
    cMono8At11k = 1,
    cMono16At22k = 2 | cMMSoundFormat16Bit,
    cStereo16At44k = 4 | cMMSoundFormat16Bit | cMMSoundFormatStereo,
};

class MemorySoundSource : public MMSoundSource {
public:
    MemorySoundSource(MMSoundFormat format, std::vector<unsigned char> bytes)
        : MMSoundSource(format), mBytes(std::move(bytes)) {}

    bool IsDone() const override { return mPosition >= int32_t(mBytes.size()); }
    int32_t GetPosition() const override { return mPosition; }
    int32_t Seek(int32_t position) override {
        mPosition = std::min(std::max(position, int32_t(0)), int32_t(mBytes.size()));
        return mPosition;
    }
    int32_t Read(unsigned char* buffer, int32_t size, bool) override {
        if (stalled)
            return 0;
        int32_t count = std::min(size, int32_t(mBytes.size()) - mPosition);
        std::copy(mBytes.begin() + mPosition, mBytes.begin() + mPosition + count, buffer);
        mPosition += count;
        return count;
    }
    int32_t GetError() const override { return 0; }

    bool stalled = false; // delivers nothing, as while background reads are pending

private:
    std::vector<unsigned char> mBytes;
    int32_t mPosition = 0;
};

// Bytes whose value tells their position, so that played bytes show where they came from.
inline std::vector<unsigned char> CountingBytes(size_t count) {
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return bytes;
}

// Installs the fakes for its life; a fixture holds it, or derives from SoundFixture.
class SoundRig {
public:
    SoundRig() {
        tasks.Start();
        MMSoundManager::processTaskManager = &tasks;
    }
    ~SoundRig() { MMSoundManager::processTaskManager = nullptr; }
    SoundRig(SoundRig const&) = delete;
    SoundRig& operator=(SoundRig const&) = delete;

    SndChannel* SoundChannelOf(MMLogicalSoundChannel& channel) const {
        MMPhysicalSoundChannel* physical = channel.GetPhysicalSoundChannel();
        return physical ? physical->GetSoundChannel() : nullptr;
    }
    // One stage pass and one pump of the process tasks.
    void Pass() {
        manager.Process();
        tasks.PumpTasks();
    }
    // Plays every queued buffer, then a pass; until the channel stops or passes run out.
    int32_t PlayToEnd(MMLogicalSoundChannel& channel, int32_t passes = 1000) {
        int32_t used = 0;
        for (Pass(); channel.IsPlaying() && used < passes; ++used) {
            if (SndChannel* sound = SoundChannelOf(channel))
                fake.CompleteAll(sound);
            Pass();
        }
        return used;
    }
    // The last immediate command of this kind sent to the channel, or -1.
    intptr_t LastImmediate(uint16_t cmd) const {
        intptr_t value = -1;
        for (const FakeSoundManager::Record& record : fake.GetLog())
            if (record.immediate && record.command.cmd == cmd)
                value = record.command.param2;
        return value;
    }

    FakeSoundManager fake;
    ScopedSoundBackend backend{&fake};
    ApplicationTimeDriver clock;
    UUPulseTaskManager tasks;
    MMSoundManager manager;
    MMSoundGroup group{&manager};
};

class SoundFixture : public testing::Test, public SoundRig {};
