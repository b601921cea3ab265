// The one-byte sound codec: its table against the rule and the literal levels, decoding and
// encoding of known cases, the encoder's error bound over every 16-bit value, and
// interleaved channels split at any point between calls.
#include "UUSoundBytesUncompressor.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Tests that pin down a sound codec in which one byte stands for one 16-bit sample. A code either
// sets the sample outright to a level, its negative or zero, or adds a step to the previous sample
// of the same channel. The decoder and encoder are therefore stateful, and the Decode and Encode
// helpers build a fresh object on each call so that no case inherits a previous sample. The later
// tests chain the two helpers and measure the error, with generated waves as input. The last one
// keeps a single encoder and decoder alive over many calls instead.
const int16_t cLevels[48] = {1,     6,     19,    41,    73,    120,   180,   258,   353,   468,
                             603,   761,   942,   1149,  1381,  1641,  1929,  2247,  2596,  2977,
                             3391,  3839,  4323,  4844,  5401,  5998,  6633,  7310,  8028,  8788,
                             9593,  10441, 11335, 12276, 13264, 14300, 15385, 16520, 17707, 18945,
                             20236, 21581, 22981, 24435, 25946, 27515, 29141, 30826};

// Codes 48 to 127 in words: eight steps from 2048 by 256, then from 1024 by 128, and so on
// down to 8 by 1; then 0 to 7.
std::vector<int16_t> DeltaValuesInOrder() {
    // Nine rounds of eight values, with step going 256, 128, down to 1, give 72 entries. The eight
    // small ones then make 80, one for each code from 48 to 127.
    std::vector<int16_t> values;
    for (int32_t start = 2048, step = 256; step >= 1; start /= 2, step /= 2)
        for (int32_t k = 0; k < 8; ++k)
            values.push_back(int16_t(start + k * step));
    for (int16_t k = 0; k < 8; ++k)
        values.push_back(k);
    return values;
}

TEST(UUSoundBytes, TableHoldsTheLevelsTheDeltasAndTheirNegations) {
    std::vector<int16_t> deltas = DeltaValuesInOrder();
    // An assertion that ends the test, because the loop below indexes deltas up to 79.
    ASSERT_EQ(80u, deltas.size());
    for (int32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // The top bit is the sign and the low seven bits choose the magnitude. Code 184 has low
        // 56, so its magnitude is deltas[8], 1024, and its value is -1024.
        int32_t low = code & 127;
        int32_t magnitude = low < 48 ? cLevels[low] : deltas[size_t(low - 48)];
        EXPECT_EQ(code < 128 ? magnitude : -magnitude, UUSoundBytes::GetValue(uint8_t(code)));
        // Codes 120 and 248 both have the value 0, as deltas[72] is 0. Code 120 is a step of zero
        // and repeats the previous sample, while 248 is absolute and sets the sample to zero.
        bool absolute = low < 48 || code == 248;
        EXPECT_EQ(absolute, UUSoundBytes::IsAbsolute(uint8_t(code)));
    }
}

std::vector<int16_t> Decode(int32_t channels, const std::vector<unsigned char>& codes) {
    UUSoundBytesUncompressor uncompressor(channels);
    std::vector<int16_t> samples(codes.size());
    // The count is the number of codes over all channels together, not per channel.
    uncompressor.Uncompress(codes.data(), int32_t(codes.size()), samples.data());
    return samples;
}

std::vector<unsigned char> Encode(int32_t channels, const std::vector<int16_t>& samples) {
    UUSoundBytesCompressor compressor(channels);
    std::vector<unsigned char> codes(samples.size());
    compressor.Compress(samples.data(), int32_t(samples.size()), codes.data());
    return codes;
}

// The decoding test reads codes as input and samples as the expected output, the encoding test the
// reverse. An encoding case need not decode to its own samples: 32767 becomes code 47, which is
// 30826.
struct CodecCase {
    const char* name;
    int32_t channels;
    std::vector<unsigned char> codes;
    std::vector<int16_t> samples;
};

TEST(UUSoundBytesUncompressor, DecodesKnownCodes) {
    // Code 55 is a step of 2048 + 7 * 256 = 3840, so 120 becomes 3960. After 30826 the sum is
    // 34666, which wraps in 16 bits to 34666 - 65536 = -30870.
    const CodecCase cases[] = {
        {"absolute, repeat, delta", 1, {5, 120, 55}, {120, 120, 3960}},
        {"two channels", 2, {10, 138, 120, 248}, {603, -603, 603, 0}},
        {"the sum wraps around", 1, {47, 55}, {30826, -30870}},
        {"negative deltas", 1, {30, 184, 248, 248}, {9593, 9593 - 1024, 0, 0}},
        {"nothing", 1, {}, {}},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.samples, Decode(c.channels, c.codes));
    }
}

TEST(UUSoundBytesCompressor, EncodesKnownSamples) {
    // 30 lies 11 from both 19 and 41, and the lower level wins, giving code 2, or 130 for -30. A
    // second 120 could be a step of zero, but level 5 is just as exact and is preferred. For 121
    // the level is off by 1 and the step of 1, code 121, is exact, so the step wins.
    const CodecCase cases[] = {
        {"absolute, delta", 1, {248, 5, 55}, {0, 120, 3960}},
        {"zero is always code 248", 1, {30, 248, 248}, {9593, 0, 0}},
        {"the largest levels", 1, {47, 175, 47}, {32767, -32768, 30826}},
        {"ties go to the lower level", 1, {47, 130, 175, 2}, {30826, -30, -30826, 30}},
        {"a tie of delta and level takes the level", 1, {5, 5}, {120, 120}},
        {"a delta must be strictly nearer", 1, {5, 121}, {120, 121}},
        {"two channels", 2, {10, 138, 10, 138}, {603, -603, 603, -603}},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.codes, Encode(c.channels, c.samples));
    }
}

// How far the nearest absolute code lies from a sample: the encoder never does worse.
int32_t AbsoluteError(int16_t sample) {
    // The distance to zero, which code 248 can always produce. It is the starting value because
    // zero is not in cLevels.
    int32_t best = std::abs(int32_t(sample));
    for (int32_t level : cLevels)
        best = std::min({best, std::abs(sample - level), std::abs(sample + level)});
    return best;
}

TEST(UUSoundBytesCompressor, NoSampleComesBackFurtherThanTheNearestLevel) {
    // The counter is wider than 16 bits so that it can pass 32767 and end the loop.
    for (int32_t value = -32768; value <= 32767; ++value) {
        // After 0, the value is coded from silence. The second choice puts many values within
        // reach of a step: 1000 follows 600, which decodes as 603, and a step of 384 then gives
        // 987, nearer than the level 942.
        for (int16_t previous : {int16_t(0), int16_t(value / 2 + 100)}) {
            std::vector<int16_t> samples = {previous, int16_t(value)};
            std::vector<int16_t> decoded = Decode(1, Encode(1, samples));
            int32_t error = std::abs(decoded[1] - value);
            // FAIL returns from the test, so the first bad value ends the search.
            if (error > AbsoluteError(int16_t(value)))
                FAIL() << value << " after " << previous << " came back as " << decoded[1];
        }
    }
}

// The seed is fixed, so equal arguments give equal waves on each run. Jitter lies between -noise
// and noise: for 200 the remainder runs from 0 to 400 before 200 is taken off.
std::vector<int16_t> Wave(size_t count, double frequency, double amplitude, int32_t noise) {
    std::vector<int16_t> samples(count);
    uint32_t seed = 12345;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        int32_t jitter = noise ? int32_t(seed >> 16) % (2 * noise + 1) - noise : 0;
        double value = amplitude * std::sin(double(i) * frequency) + jitter;
        // Clamped before the cast, since converting a double outside the range of int16_t is
        // undefined.
        samples[i] = int16_t(std::max(-32768.0, std::min(32767.0, value)));
    }
    return samples;
}

TEST(UUSoundBytesCodec, RoundTripsFollowTheSignal) {
    struct Signal {
        const char* name;
        std::vector<int16_t> samples;
        // The quiet limit of 8 can't be met by levels alone, as 300 lies 42 from the nearest one,
        // 258, so it shows that steps are used. The widest gap between levels, 29141 to 30826,
        // leaves an error of at most 843, which 900 covers.
        int32_t largestError;
    } signals[] = {
        {"quiet sine", Wave(4000, 0.05, 300, 0), 8},
        {"loud sine", Wave(4000, 0.02, 30000, 0), 900},
        {"noisy sine", Wave(4000, 0.1, 8000, 200), 900},
    };
    for (const Signal& s : signals) {
        SCOPED_TRACE(s.name);
        std::vector<int16_t> decoded = Decode(1, Encode(1, s.samples));
        int32_t largest = 0;
        for (size_t i = 0; i < decoded.size(); ++i)
            largest = std::max(largest, std::abs(decoded[i] - s.samples[i]));
        EXPECT_LE(largest, s.largestError);
    }
}

// right must be at least as long as left, whose size drives the loop.
std::vector<int16_t> Interleave(const std::vector<int16_t>& left,
                                const std::vector<int16_t>& right) {
    std::vector<int16_t> both;
    for (size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    return both;
}

TEST(UUSoundBytesCodec, StereoChannelsAreCodedApartAndMaySplitAnywhere) {
    std::vector<int16_t> left = Wave(1000, 0.03, 12000, 50);
    std::vector<int16_t> right = Wave(1000, 0.07, 5000, 300);
    std::vector<unsigned char> leftCodes = Encode(1, left);
    std::vector<unsigned char> rightCodes = Encode(1, right);
    std::vector<unsigned char> codes(2000);
    std::vector<int16_t> decoded(2000);
    UUSoundBytesCompressor compressor(2);
    UUSoundBytesUncompressor uncompressor(2);
    std::vector<int16_t> stereo = Interleave(left, right);
    // Odd counts end a call between the left and right sample of a pair, so the codec must carry
    // over which channel comes next as well as each channel's previous sample.
    const int32_t pieces[] = {1, 3, 2, 5, 7, 11, 101, 1};
    for (int32_t done = 0, k = 0; done < 2000; ++k) {
        int32_t count = std::min(pieces[k % 8], 2000 - done);
        compressor.Compress(stereo.data() + done, count, codes.data() + done);
        uncompressor.Uncompress(codes.data() + done, count, decoded.data() + done);
        done += count;
    }
    // Interleave takes 16-bit values, so the codes are widened for it and narrowed again below; 0
    // to 255 survives both ways.
    std::vector<int16_t> interleavedCodes =
        Interleave(std::vector<int16_t>(leftCodes.begin(), leftCodes.end()),
                   std::vector<int16_t>(rightCodes.begin(), rightCodes.end()));
    EXPECT_EQ(std::vector<unsigned char>(interleavedCodes.begin(), interleavedCodes.end()), codes);
    // Each channel must decode as if it had been coded alone, so neither may use the other's
    // previous sample.
    EXPECT_EQ(Interleave(Decode(1, leftCodes), Decode(1, rightCodes)), decoded);
}

} // namespace
