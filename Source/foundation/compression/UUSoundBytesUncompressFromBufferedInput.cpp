// Decoding and encoding runs of a buffered input, through small aligned blocks of samples.
#include "UUSoundBytesUncompressFromBufferedInput.h"

#include <algorithm>

#include "ALMemCopy.h"

namespace {

// Converts between one-byte codes and 16-bit samples in blocks of at most 256, looping until the
// request is met or the input yields nothing. Input is released only after its block has been
// converted, and a short result is returned as it stands.
constexpr int32_t cBlockSamples = 256;

} // namespace

int32_t UUSoundBytesUncompressFromBufferedInput::Read(unsigned char* buffer, int32_t size,
                                                      bool wait) {
    // An odd size is rounded down: 7 bytes ask for 3 samples.
    int32_t wanted = size / 2;
    int32_t decoded = 0;
    int16_t block[cBlockSamples];
    while (decoded < wanted) {
        const unsigned char* codes = nullptr;
        int32_t run = NextRun(&codes, wait);
        if (run == 0)
            break;
        int32_t count = std::min({run, wanted - decoded, cBlockSamples});
        mUncompressor.Uncompress(codes, count, block);
        // Going through the block lets the caller's buffer have any alignment.
        ALMemCopyDisjoint(buffer + 2 * decoded, block, uint32_t(2 * count));
        mInput->EndRead(count);
        decoded += count;
    }
    return 2 * decoded;
}

int32_t UUSoundBytesUncompressFromBufferedInput::Seek(int32_t position) {
    int32_t taken = UUInputFromBufferedInput::Seek(position / 2);
    // The decoder restarts from the position actually reached, which may differ from the one
    // requested.
    mUncompressor.Restart(taken);
    return 2 * taken;
}

int32_t UUSoundBytesCompressFromBufferedInput::Read(unsigned char* codes, int32_t count,
                                                    bool wait) {
    int32_t encoded = 0;
    int16_t block[cBlockSamples];
    while (encoded < count) {
        const unsigned char* words = nullptr;
        int32_t taken = BeginReadWords(&words, std::min(count - encoded, cBlockSamples), wait);
        if (taken == 0)
            break;
        ALMemCopyDisjoint(block, words, uint32_t(2 * taken));
        mCompressor.Compress(block, taken, codes + encoded);
        EndReadWords(taken);
        encoded += taken;
    }
    return encoded;
}
