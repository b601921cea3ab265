// The one-byte sound codec: each 16-bit sample is stored as a code into a fixed table of
// 256 values, either the sample itself (absolute) or its difference from the previous
// sample of the same channel (delta). Samples of two channels are interleaved.
#pragma once

#include <cstdint>

class UUSoundBytes {
public:
    // The table's value of a code.
    static int16_t GetValue(uint8_t code);
    // Codes whose low seven bits are below 48, and code 248 (zero), are absolute.
    static bool IsAbsolute(uint8_t code) { return (code & 127) < 48 || code == 248; }
};

// Each channel keeps its last sample, and the codec keeps the channel of the next code, so
// that interleaved data may be split anywhere between calls.
class UUSoundBytesUncompressor {
public:
    // One or two channels; other counts are taken as the nearer of the two.
    explicit UUSoundBytesUncompressor(int32_t channels);

    void Uncompress(const unsigned char* codes, int32_t count, int16_t* samples);
    // Predictors 0; the next code is the one at code position firstCode.
    void Restart(int32_t firstCode);

private:
    int16_t mPredictors[2] = {0, 0};
    int32_t mChannels;
    int32_t mNextChannel = 0;
};

class UUSoundBytesCompressor {
public:
    explicit UUSoundBytesCompressor(int32_t channels);

    void Compress(const int16_t* samples, int32_t count, unsigned char* codes);

private:
    uint8_t Encode(int16_t sample, int16_t* predictor) const;

    int16_t mPredictors[2] = {0, 0};
    int32_t mChannels;
    int32_t mNextChannel = 0;
};
