// A Sound Manager backend for tests: it records every command, keeps each channel's queue,
// and plays a buffer only when told to, running the callback commands behind it on the
// caller's thread. Commands and channel creation can be made to fail.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "SoundManager.h"

class FakeSoundManager : public SoundBackend {
public:
    struct Record {
        SndChannel* channel;
        SndCommand command;
        bool immediate;
    };

    FakeSoundManager() = default;
    ~FakeSoundManager() override;
    FakeSoundManager(const FakeSoundManager&) = delete;
    FakeSoundManager& operator=(const FakeSoundManager&) = delete;

    OSErr NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) override;
    OSErr DisposeChannel(SndChannel* channel) override;
    OSErr DoCommand(SndChannel* channel, const SndCommand& command) override;
    OSErr DoImmediate(SndChannel* channel, const SndCommand& command) override;
    OSErr GetDefaultOutputVolume(int32_t* level) override;
    OSErr SetDefaultOutputVolume(int32_t level) override;

    // Plays the first queued buffer of the channel to its end, keeping its bytes, then runs
    // the callback commands up to the next buffer. False when the channel is paused (rate
    // 0), unknown, or has no buffer queued.
    bool CompleteBuffer(SndChannel* channel);
    // Completes buffers of the channel until none is left; returns how many.
    int32_t CompleteAll(SndChannel* channel);

    // The next count commands of this kind fail with error instead of being queued.
    void FailCommands(uint16_t cmd, int32_t count, OSErr error = queueFull);
    void FailNewChannel(OSErr error) { mNewChannelError = error; }

    const std::vector<Record>& GetLog() const { return mLog; }
    void ClearLog() { mLog.clear(); }
    // Live channels, oldest first.
    const std::vector<SndChannel*>& GetChannels() const { return mChannels; }
    SndChannel* GetLastChannel() const { return mChannels.empty() ? nullptr : mChannels.back(); }
    int32_t GetCreatedCount() const { return mCreated; }
    int32_t GetQueuedBuffers(SndChannel* channel) const;
    uint32_t GetRate(SndChannel* channel) const;
    int32_t GetLeftLevel(SndChannel* channel) const;
    int32_t GetRightLevel(SndChannel* channel) const;
    // The sample bytes of every completed buffer of every channel, in completion order.
    const std::vector<unsigned char>& GetPlayed() const { return mPlayed; }
    void ClearPlayed() { mPlayed.clear(); }

private:
    struct Channel;
    Channel* Find(SndChannel* channel) const;

    std::vector<SndChannel*> mChannels; // owned, each a Channel
    std::vector<Record> mLog;
    std::vector<unsigned char> mPlayed;
    uint16_t mFailingCommand = nullCmd;
    int32_t mFailures = 0;
    OSErr mFailureError = noErr;
    OSErr mNewChannelError = noErr;
    int32_t mCreated = 0;
    int32_t mMasterLevel = 0x01000100;
};
