// MMSinglePagedPhysicalSoundChannel, a physical sound channel that holds the whole sound in
// one memory block, shared among the channels that play the same sound: a 32-bit use
// count, then the samples.
#pragma once

#include <cstdint>

#include "MMPhysicalSoundChannel.h"

class MMSoundSource;

class MMSinglePagedPhysicalSoundChannel : public MMPhysicalSoundChannel {
public:
    // Reads up to size bytes of the source into a new block; the sound is what was read.
    MMSinglePagedPhysicalSoundChannel(MMLogicalSoundChannel& logical, MMSoundSource* source,
                                      int32_t size);
    // Shares the other's block.
    MMSinglePagedPhysicalSoundChannel(MMLogicalSoundChannel& logical,
                                      MMSinglePagedPhysicalSoundChannel& other);
    ~MMSinglePagedPhysicalSoundChannel() override { ReleaseBlock(); }

    void StartPlaying(int32_t offset) override;
    int32_t GetSize() const { return mSize; }
    bool SharesBlockWith(MMSinglePagedPhysicalSoundChannel const& other) const {
        return mBlock && mBlock == other.mBlock;
    }
    int32_t GetUseCount() const;

protected:
    bool DoInitialize() override;
    void DoFinalize() override;
    bool MacGetNextSoundBuffer(unsigned char** data, int32_t* size, bool wait) override;

private:
    unsigned char* Samples() const { return mBlock + 4; }
    void ReleaseBlock();

    int32_t mSize;
    unsigned char* mBlock = nullptr; // shared: freed by the last channel that uses it
};
