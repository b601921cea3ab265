// The codec's input streams: decoded samples from runs of codes split anywhere, seeking the
// decoding stream, and codes from runs of samples split inside a sample.
#include "UUSoundBytesUncompressFromBufferedInput.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "BufferedInputTesting.h"

namespace {

// The codes form a fixed pattern that still varies: i = 7 gives 259 + 1 = 260, which the mask
// wraps to 4.
std::vector<unsigned char> SomeCodes(size_t count) {
    std::vector<unsigned char> codes(count);
    for (size_t i = 0; i < count; ++i)
        codes[i] = (unsigned char)((i * 37 + i / 5) & 0xFF);
    return codes;
}

// The reference result: a new uncompressor takes all the codes in one call, so no state carries
// over from earlier data. Each code yields one sample whatever the channel count, hence the equal
// sizes.
std::vector<int16_t> DecodeAll(int32_t channels, const std::vector<unsigned char>& codes) {
    UUSoundBytesUncompressor uncompressor(channels);
    std::vector<int16_t> samples(codes.size());
    uncompressor.Uncompress(codes.data(), int32_t(codes.size()), samples.data());
    return samples;
}

template <class Stream>
Stream Over(std::vector<unsigned char> bytes, std::vector<int32_t> runs, int32_t channels) {
    return Stream(UUOwned<UUBufferedInput>(
                      ALNewMustSucceed<ChunkedInput>(std::move(bytes), std::move(runs), false)),
                  channels);
}

// Drains the stream, cycling through the request sizes. No size may exceed the 64-byte buffer. Odd
// sizes are allowed, but the stream must still hand back whole 2-byte samples, so a request for 7
// gives at most 6.
std::vector<int16_t> ReadSamples(UUInputStream& stream, const std::vector<int32_t>& sizes) {
    std::vector<int16_t> samples;
    std::vector<unsigned char> buffer(64);
    // The cap on rounds ends the loop even if the stream never reports that it is done.
    for (size_t k = 0; !stream.IsDone() && k < 10000; ++k) {
        int32_t got = stream.Read(buffer.data(), sizes[k % sizes.size()], true);
        EXPECT_EQ(0, got % 2);
        for (int32_t i = 0; i + 1 < got; i += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, buffer.data() + i, 2);
            samples.push_back(sample);
        }
    }
    return samples;
}

TEST(UUSoundBytesUncompressFromBufferedInput, ASizeOfOneDeliversNothing) {
    auto stream = Over<UUSoundBytesUncompressFromBufferedInput>(SomeCodes(10), {}, 1);
    unsigned char buffer[2] = {};
    // One byte cannot hold a 16-bit sample, so nothing is written and, as the position check
    // shows, no code is consumed.
    EXPECT_EQ(0, stream.Read(buffer, 1, true));
    EXPECT_EQ(0, stream.Read(buffer, -2, true));
    EXPECT_EQ(0, stream.GetPosition());
}

TEST(UUSoundBytesUncompressFromBufferedInput, StereoSplitAtOddPointsDecodesAsOneCall) {
    std::vector<unsigned char> codes = SomeCodes(601);
    for (int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        auto stream =
            Over<UUSoundBytesUncompressFromBufferedInput>(codes, {1, 3, 50, 7, 333}, channels);
        EXPECT_EQ(DecodeAll(channels, codes), ReadSamples(stream, {2, 7, 6, 64, 3}));
        EXPECT_TRUE(stream.IsDone());
    }
}

TEST(UUSoundBytesUncompressFromBufferedInput, SeekRestartsThePredictorsAtTheCodePosition) {
    std::vector<unsigned char> codes = SomeCodes(300);
    auto stream = Over<UUSoundBytesUncompressFromBufferedInput>(codes, {}, 2);
    unsigned char buffer[40];
    // Moves the predictors away from their starting state, so a seek that failed to reset them
    // would show in the samples.
    EXPECT_EQ(40, stream.Read(buffer, 40, true));
    // Seek counts decoded bytes and rounds down to a whole sample: 203 becomes 202, which is code
    // 101, the unit GetPosition reports.
    EXPECT_EQ(202, stream.Seek(203));
    EXPECT_EQ(101, stream.GetPosition());
    // Each channel decoded on its own from 0: codes at odd positions are the second's.
    std::vector<unsigned char> channelCodes[2];
    for (size_t i = 101; i < codes.size(); ++i)
        channelCodes[i % 2].push_back(codes[i]);
    std::vector<int16_t> channels[2] = {DecodeAll(1, channelCodes[0]),
                                        DecodeAll(1, channelCodes[1])};
    std::vector<int16_t> rest;
    // Interleaves the channels again. Code 101 is odd, so the second channel leads: 101 takes
    // channels[1][0], 102 takes channels[0][0], 103 takes channels[1][1].
    for (size_t i = 101; i < codes.size(); ++i)
        rest.push_back(channels[i % 2][(i - 101) / 2]);
    EXPECT_EQ(rest, ReadSamples(stream, {64}));
}

TEST(UUSoundBytesCompressFromBufferedInput, SamplesSplitBetweenRunsEncodeAsOneCall) {
    std::vector<int16_t> samples(500);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((int32_t(i) * 911) % 20000 - 10000);
    std::vector<unsigned char> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    UUSoundBytesCompressor compressor(2);
    std::vector<unsigned char> expected(samples.size());
    compressor.Compress(samples.data(), 500, expected.data());
    // The first run holds half a sample, so the stream must keep that byte until the next run
    // completes it.
    auto stream =
        Over<UUSoundBytesCompressFromBufferedInput>(bytes, {1, 2, 3, 11, 40, 1, 1, 700}, 2);
    std::vector<unsigned char> codes;
    unsigned char buffer[37];
    for (int k = 0; k < 1000 && !stream.IsDone(); ++k) {
        // Request sizes go from 1 to 37, the size of the buffer, and then start over.
        int32_t got = stream.Read(buffer, 1 + k % 37, true);
        codes.insert(codes.end(), buffer, buffer + got);
    }
    EXPECT_EQ(expected, codes);
    EXPECT_EQ(0, stream.Seek(10));
}

} // namespace
