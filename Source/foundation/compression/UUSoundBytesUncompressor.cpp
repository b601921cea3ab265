// The sound codec's table, built from its rule at compile time, and its two directions.
#include "UUSoundBytesUncompressor.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Turns 16-bit samples into one-byte codes and back through one table whose upper half is the
// lower half negated. The compressor tries an absolute and a delta code and keeps the nearer; the
// uncompressor looks codes up and adds deltas to the channel's predictor. Both keep the decoded
// value as predictor and switch channel after each code, so their states stay in step.
constexpr int32_t cAbsoluteLevels = 48;
constexpr uint8_t cZeroCode = 248;
constexpr uint8_t cNoChangeCode = 120;
constexpr uint8_t cNegative = 128;
// 4095 shifted right 8 times is 15, giving code 55; 4096 would need 9 shifts and give 40, an
// absolute code.
constexpr int32_t cLargestDelta = 4095;

constexpr int16_t cAbsoluteValues[cAbsoluteLevels] = {
    1,     6,     19,    41,    73,    120,   180,   258,   353,   468,   603,   761,
    942,   1149,  1381,  1641,  1929,  2247,  2596,  2977,  3391,  3839,  4323,  4844,
    5401,  5998,  6633,  7310,  8028,  8788,  9593,  10441, 11335, 12276, 13264, 14300,
    15385, 16520, 17707, 18945, 20236, 21581, 22981, 24435, 25946, 27515, 29141, 30826};

// Codes 48 to 127: eight mantissas 8 to 15 at each power of two from 2^8 down to 2^0, then
// the small deltas 0 to 7.
constexpr int16_t DeltaValue(int32_t code) {
    // Code 61 has group 1 and step 5, so its value is 13 << 7 = 1664.
    int32_t group = (code - cAbsoluteLevels) >> 3;
    int32_t step = code & 7;
    return int16_t(group == 9 ? step : (8 + step) << (8 - group));
}

constexpr std::array<int16_t, 256> MakeTable() {
    std::array<int16_t, 256> table = {};
    for (int32_t code = 0; code < 128; ++code) {
        table[size_t(code)] = code < cAbsoluteLevels ? cAbsoluteValues[code] : DeltaValue(code);
        table[size_t(code + 128)] = int16_t(-table[size_t(code)]);
    }
    return table;
}

constexpr std::array<int16_t, 256> cValues = MakeTable();

// Keeps the low 16 bits, so 32767 + 8 becomes -32761.
int16_t Wrapped(int32_t value) {
    return int16_t(uint16_t(uint32_t(value)));
}

int32_t ChannelCount(int32_t channels) {
    return channels >= 2 ? 2 : 1;
}

// The absolute code nearest to the sample, the lower level on a tie.
uint8_t AbsoluteCode(int16_t sample) {
    if (sample == 0)
        return cZeroCode;
    int32_t magnitude = std::abs(int32_t(sample));
    const int16_t* levels = cValues.data();
    // Finds the first level not below magnitude: for 30 that is 41, as far away as 19, so the
    // result is level 2. Magnitudes above 30826 take level 47.
    const int16_t* upper = std::lower_bound(levels, levels + cAbsoluteLevels, magnitude);
    int32_t level = 0;
    if (upper == levels + cAbsoluteLevels)
        level = cAbsoluteLevels - 1;
    else if (upper != levels)
        level = int32_t(upper - levels) - (magnitude - upper[-1] <= *upper - magnitude ? 1 : 0);
    return uint8_t(level + (sample < 0 ? cNegative : 0));
}

// The delta code of a difference of at most cLargestDelta: its magnitude cut to its four
// leading bits.
uint8_t DeltaCode(int32_t difference) {
    int32_t magnitude = std::abs(difference);
    int32_t code = 0;
    if (magnitude <= 7) {
        code = cNoChangeCode + magnitude;
    } else {
        int32_t shifts = 0;
        // 100 becomes 12 after 3 shifts, giving code 11 * 8 + 4 = 92, worth 96. The dropped bits
        // round toward zero.
        while (magnitude > 15) {
            magnitude >>= 1;
            ++shifts;
        }
        code = (14 - shifts) * 8 + (magnitude & 7);
    }
    return uint8_t(code + (difference < 0 ? cNegative : 0));
}

} // namespace

int16_t UUSoundBytes::GetValue(uint8_t code) {
    return cValues[code];
}

UUSoundBytesUncompressor::UUSoundBytesUncompressor(int32_t channels)
    : mChannels(ChannelCount(channels)) {}

void UUSoundBytesUncompressor::Uncompress(const unsigned char* codes, int32_t count,
                                          int16_t* samples) {
    for (int32_t i = 0; i < count; ++i) {
        int16_t& predictor = mPredictors[mNextChannel];
        int32_t value = cValues[codes[i]];
        // Code 248 has to replace the predictor although its value is 0; added as a delta it would
        // repeat the last sample.
        if (!UUSoundBytes::IsAbsolute(codes[i]))
            value += predictor;
        predictor = Wrapped(value);
        samples[i] = predictor;
        mNextChannel = (mNextChannel + 1) % mChannels;
    }
}

void UUSoundBytesUncompressor::Restart(int32_t firstCode) {
    mPredictors[0] = 0;
    mPredictors[1] = 0;
    mNextChannel = firstCode % mChannels;
}

UUSoundBytesCompressor::UUSoundBytesCompressor(int32_t channels)
    : mChannels(ChannelCount(channels)) {}

void UUSoundBytesCompressor::Compress(const int16_t* samples, int32_t count, unsigned char* codes) {
    for (int32_t i = 0; i < count; ++i) {
        codes[i] = Encode(samples[i], &mPredictors[mNextChannel]);
        mNextChannel = (mNextChannel + 1) % mChannels;
    }
}

// The delta code wins only when it comes strictly nearer than the absolute one.
uint8_t UUSoundBytesCompressor::Encode(int16_t sample, int16_t* predictor) const {
    uint8_t absolute = AbsoluteCode(sample);
    int32_t difference = int32_t(sample) - *predictor;
    if (std::abs(difference) <= cLargestDelta) {
        uint8_t delta = DeltaCode(difference);
        // With predictor 1000 and sample 1100 the delta 96 misses by 4 and the level 1149 by 49,
        // so the delta wins. The predictor becomes 1096, as in the decoder, which keeps rounding
        // errors from adding up.
        if (std::abs(cValues[delta] - difference) < std::abs(cValues[absolute] - sample)) {
            *predictor = Wrapped(*predictor + cValues[delta]);
            return delta;
        }
    }
    *predictor = cValues[absolute];
    return absolute;
}
