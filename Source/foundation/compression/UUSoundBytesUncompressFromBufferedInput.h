// Input streams of the one-byte sound codec: one decodes the codes of a buffered input into
// 16-bit samples, the other encodes the 16-bit samples of a buffered input into codes.
#pragma once

#include <cstdint>

#include "UUInputStream.h"
#include "UUSoundBytesUncompressor.h"

class UUSoundBytesUncompressFromBufferedInput : public UUInputFromBufferedInput {
public:
    UUSoundBytesUncompressFromBufferedInput(UUOwned<UUBufferedInput> input, int32_t channels)
        : UUInputFromBufferedInput(input), mUncompressor(channels) {}

    // Delivers size / 2 samples at most, in the machine's order; returns their bytes.
    int32_t Read(unsigned char* buffer, int32_t size, bool wait) override;
    // A byte position of the samples is twice the code position; the channels' predictors
    // start again from 0.
    int32_t Seek(int32_t position) override;

private:
    UUSoundBytesUncompressor mUncompressor;
};

class UUSoundBytesCompressFromBufferedInput : public UUInputFromBufferedInput {
public:
    UUSoundBytesCompressFromBufferedInput(UUOwned<UUBufferedInput> input, int32_t channels)
        : UUInputFromBufferedInput(input), mCompressor(channels) {}

    // Delivers up to count codes, one for each 16-bit sample of the input.
    int32_t Read(unsigned char* codes, int32_t count, bool wait) override;
    // The encoder cannot be repositioned: nothing moves and the result is 0.
    int32_t Seek(int32_t) override { return 0; }

private:
    UUSoundBytesCompressor mCompressor;
};
