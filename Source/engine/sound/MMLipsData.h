// MMLipsData, a loudness track stored with a sound (one value from 0 to 128 for every
// 40 ms), and MMLipsByVolume, which computes such a track from PCM samples.
#pragma once

#include <cstdint>

#include "MMSoundResourceFile.h"

class UUReader;
class UUWriter;

class MMLipsData {
public:
    MMLipsData() = default;
    // Takes the array (from ALMemtoolsTemplateNewArray), which holds count values.
    MMLipsData(char* values, int32_t count, bool flag)
        : mValues(values), mFlag(flag), mCount(values ? count : 0) {}
    MMLipsData(MMLipsData const& source);
    MMLipsData& operator=(MMLipsData const& source);
    ~MMLipsData();

    // The value of the 40 ms window holding the time; 0 outside the track.
    uint8_t GetValue(int32_t milliseconds) const;
    int32_t GetCount() const { return mCount; }
    bool GetFlag() const { return mFlag; }

private:
    void CopyFrom(MMLipsData const& source);

    char* mValues = nullptr; // owned; null when empty
    bool mFlag = true;
    int32_t mCount = 0;
};

class MMLipsByVolume {
public:
    // Reads byteCount bytes of samples and writes one value byte per 40 ms window, the last
    // window possibly shorter; *valueCount counts them. Rate code 3 counts as 0.
    static bool Generate(UUReader& samples, int32_t byteCount, MMSoundResourceInfo::SampleRate rate,
                         MMSoundResourceInfo::SampleSize size,
                         MMSoundResourceInfo::ChannelType channels, UUWriter& out,
                         int32_t* valueCount);
};
