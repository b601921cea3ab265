// MMSoundFormat, the 32-bit sound format word (bits 0-2 the sample rate as a multiple of
// 11,025 Hz, 8 for 16-bit samples, 16 for stereo), and the sizes that follow from it.
#pragma once

#include <cstdint>

typedef uint32_t MMSoundFormat;

enum : MMSoundFormat {
    cMMSoundFormatRateMask = 7,
    cMMSoundFormat16Bit = 8,
    cMMSoundFormatStereo = 16,
};

constexpr int32_t cMMSoundBaseRate = 11025;

inline bool MMSoundFormatIs16Bit(MMSoundFormat format) {
    return (format & cMMSoundFormat16Bit) != 0;
}

inline bool MMSoundFormatIsStereo(MMSoundFormat format) {
    return (format & cMMSoundFormatStereo) != 0;
}

inline int32_t MMSoundFormatBytesPerSample(MMSoundFormat format) {
    return MMSoundFormatIs16Bit(format) ? 2 : 1;
}

inline int32_t MMSoundFormatChannels(MMSoundFormat format) {
    return MMSoundFormatIsStereo(format) ? 2 : 1;
}

inline int32_t MMSoundFormatBytesPerFrame(MMSoundFormat format) {
    return MMSoundFormatBytesPerSample(format) * MMSoundFormatChannels(format);
}

inline int32_t MMSoundFormatSampleRate(MMSoundFormat format) {
    return int32_t(format & cMMSoundFormatRateMask) * cMMSoundBaseRate;
}

inline int32_t MMSoundFormatBytesPerSecond(MMSoundFormat format) {
    return MMSoundFormatSampleRate(format) * MMSoundFormatBytesPerFrame(format);
}

// A second holds 25 windows of 40 ms.
inline int32_t MMSoundFormatBytesPer40ms(MMSoundFormat format) {
    return MMSoundFormatBytesPerSecond(format) / 25;
}
