// MMPermanentPhysicalSoundChannel, a physical sound channel with four buffers of its own
// filled from a sound source, and MMStreamedPhysicalSoundChannel, the same kept filled by a
// pulse task of the process task manager.
#pragma once

#include <cstdint>

#include "MMPhysicalSoundChannel.h"

class MMSoundSource;

class MMPermanentPhysicalSoundChannel : public MMPhysicalSoundChannel {
public:
    // bufferTime in milliseconds sizes the four buffers together.
    MMPermanentPhysicalSoundChannel(MMLogicalSoundChannel& logical, MMSoundSource& source,
                                    int32_t bufferTime);
    ~MMPermanentPhysicalSoundChannel() override;

    void StartPlaying(int32_t offset) override;
    void Flush() override;
    // Releases done buffers and queues new ones; plays them once started.
    void Stream();

    uint32_t GetTotalBufferSize() const { return mTotalBufferSize; }
    int32_t GetBufferCapacity() const { return mBuffers[0].capacity; }

    // (bytes per second / 25) x bufferTime / 40, rounded up to a multiple of 4,096.
    static uint32_t TotalBufferSize(MMSoundFormat format, int32_t bufferTime);

protected:
    bool DoInitialize() override;
    void DoFinalize() override;
    bool MacGetNextSoundBuffer(unsigned char** data, int32_t* size, bool wait) override;
    void MacOnSoundBufferDone(uint32_t counter) override;

    MMSoundSource& GetSource() const { return mSource; }

private:
    struct Buffer {
        unsigned char* data = nullptr; // owned
        int32_t capacity = 0;
        int32_t filled = 0;
        bool inUse = false;
    };

    void FreeBuffers();
    void ClearBuffers();
    bool FillBuffer(Buffer& buffer, bool wait);

    MMSoundSource& mSource; // borrowed: the logical channel's, outlives this channel
    uint32_t mTotalBufferSize;
    Buffer mBuffers[cSlotCount];
};

class MMStreamedPhysicalSoundChannel : public MMPermanentPhysicalSoundChannel {
public:
    using MMPermanentPhysicalSoundChannel::MMPermanentPhysicalSoundChannel;

    // Positions the source at offset, wrapping around the sound's length, then plays.
    void StartPlaying(int32_t offset) override;

protected:
    bool DoInitialize() override;
    void DoFinalize() override;
};
