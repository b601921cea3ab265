// The copying streams: runs taken across the input's refills, reads with and without
// waiting, the word-swapping stream over runs split inside words, Copy and errors of the
// input below.
#include "UUInputStream.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "BufferedInputTesting.h"
#include "UUMemory.h"

namespace {

// Steps of 5 modulo 256 run through all 256 byte values before repeating (3, 8, 13, ...), so a
// lost, doubled or misplaced byte shows up in a comparison.
std::vector<unsigned char> Counting(int32_t size) {
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        bytes[size_t(i)] = (unsigned char)(i * 5 + 3);
    return bytes;
}

// Builds a stream over a ChunkedInput and hands that input to it. The optional out pointer only
// borrows the input so that a test can look at its counters; it must not be used after the stream
// is gone or be deleted.
template <class Stream>
Stream Over(std::vector<unsigned char> bytes, std::vector<int32_t> runs, bool runsAtOnce = true,
            ChunkedInput** input = nullptr) {
    ChunkedInput* made =
        ALNewMustSucceed<ChunkedInput>(std::move(bytes), std::move(runs), runsAtOnce);
    if (input)
        *input = made;
    return Stream(UUOwned<UUBufferedInput>(made));
}

// Collects the stream in reads of at most step bytes. The pass limit and the stop on an empty read
// keep a stream that never becomes done from hanging the test; the bytes gathered so far then fail
// the caller's comparison.
std::vector<unsigned char> ReadAll(UUInputStream& stream, int32_t step) {
    std::vector<unsigned char> got;
    std::vector<unsigned char> chunk(static_cast<size_t>(step) + 1);
    for (int pass = 0; pass < 10000 && !stream.IsDone(); ++pass) {
        int32_t count = stream.Read(chunk.data(), step, true);
        got.insert(got.end(), chunk.begin(), chunk.begin() + count);
        if (count == 0)
            break;
    }
    return got;
}

// Zero and negative sizes are both answered with 0, and the position shows that no input was
// consumed.
TEST(UUInputFromBufferedInput, ASizeBelowOneDeliversNothing) {
    auto stream = Over<UUInputFromBufferedInput>(Counting(8), {});
    unsigned char byte = 0;
    EXPECT_EQ(0, stream.Read(&byte, 0, true));
    EXPECT_EQ(0, stream.Read(&byte, -4, true));
    EXPECT_EQ(0, stream.GetPosition());
}

// The runs end at 10, 11, 41, 48 and 100. Steps of 1 stay inside a run, 7 and 33 straddle their
// ends at changing places, and 200 asks for more than there is.
TEST(UUInputFromBufferedInput, ReadsAcrossRunsUntilTheInputIsDone) {
    std::vector<unsigned char> data = Counting(100);
    for (int32_t step : {1, 7, 33, 200}) {
        SCOPED_TRACE(step);
        auto stream = Over<UUInputFromBufferedInput>(data, {10, 1, 30, 7, 52});
        EXPECT_EQ(data, ReadAll(stream, step));
        EXPECT_TRUE(stream.IsDone());
        EXPECT_EQ(100, stream.GetPosition());
    }
}

// The first run of 10 is in memory, so a read without waiting returns it, and a second one returns
// 0 without asking the input for more. The waiting read then needs two refills to collect the
// remaining 20.
TEST(UUInputFromBufferedInput, WithoutWaitingOnlyTheBytesInMemoryArrive) {
    ChunkedInput* input = nullptr;
    auto stream = Over<UUInputFromBufferedInput>(Counting(30), {10, 10}, false, &input);
    unsigned char buffer[30];
    EXPECT_EQ(10, stream.Read(buffer, 30, false));
    EXPECT_EQ(0, stream.Read(buffer, 30, false));
    EXPECT_EQ(0, input->mMaximizeCalls);
    EXPECT_EQ(20, stream.Read(buffer, 30, true));
    EXPECT_EQ(2, input->mMaximizeCalls);
    EXPECT_TRUE(stream.IsDone());
}

// The runs say how the input is cut up, and step is the size ReadAll asks for each time.
struct SwapCase {
    const char* name;
    std::vector<int32_t> runs;
    int32_t step;
};

class UUSwapWordsFromBufferedInputTest : public testing::TestWithParam<SwapCase> {};

// The result must not depend on how the bytes arrive, so each case runs in both modes of the input
// against the same swapped bytes.
TEST_P(UUSwapWordsFromBufferedInputTest, ExchangesTheBytesOfEveryWordHoweverRunsSplitThem) {
    const std::vector<unsigned char> input = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    const std::vector<unsigned char> swapped = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};
    for (bool runsAtOnce : {true, false}) {
        SCOPED_TRACE(runsAtOnce ? "runs at once" : "runs after waiting");
        auto stream = Over<UUSwapWordsFromBufferedInput>(input, GetParam().runs, runsAtOnce);
        EXPECT_EQ(swapped, ReadAll(stream, GetParam().step));
        EXPECT_TRUE(stream.IsDone());
    }
}

// Runs of 3, 3, 1, 1 end after bytes 3, 6, 7 and 8, so the second and fourth words arrive in two
// pieces. A step of 3 can take only one word of 2 bytes per read.
INSTANTIATE_TEST_SUITE_P(Cases, UUSwapWordsFromBufferedInputTest,
                         testing::Values(SwapCase{"OneRun", {}, 8},
                                         SwapCase{"SingleBytes", {1, 1, 1, 1, 1, 1, 1, 1}, 8},
                                         SwapCase{"OddRuns", {3, 3, 1, 1}, 8},
                                         SwapCase{"OddRunsSmallReads", {1, 4, 3}, 2},
                                         SwapCase{"OddReadSizes", {5, 3}, 3}),
                         [](const testing::TestParamInfo<SwapCase>& row) {
                             return std::string(row.param.name);
                         });

// Sizes are rounded down to even: 1 yields nothing and 5 yields 4. The byte that was not delivered
// is not lost, as the next read continues with the third word, 0x9A 0xBC, and puts 0xBC first.
TEST(UUSwapWordsFromBufferedInput, DeliversWholeWordsOnly) {
    auto stream = Over<UUSwapWordsFromBufferedInput>({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {});
    unsigned char buffer[6] = {};
    EXPECT_EQ(0, stream.Read(buffer, 1, true));
    EXPECT_EQ(4, stream.Read(buffer, 5, true));
    EXPECT_EQ(0x34, buffer[0]);
    EXPECT_EQ(0x56, buffer[3]);
    EXPECT_EQ(2, stream.Read(buffer, 6, true));
    EXPECT_EQ(0xBC, buffer[0]);
}

// Three bytes are in memory, so one word comes out and the 3 is kept as half of the next. The
// position counts it as taken. After the seek to 1 the words are 2 3 and 4 5, giving 3, 2, 5, 4; a
// half word kept across the seek would have paired the old 3 with the 2.
TEST(UUSwapWordsFromBufferedInput, ALoneLastByteIsDroppedAndASeekForgetsAHalfWord) {
    auto stream = Over<UUSwapWordsFromBufferedInput>({1, 2, 3, 4, 5}, {3, 2}, false);
    unsigned char buffer[6] = {};
    EXPECT_EQ(2, stream.Read(buffer, 6, false)) << "the third byte waits for its partner";
    EXPECT_EQ(3, stream.GetPosition());
    EXPECT_EQ(1, stream.Seek(1));
    EXPECT_EQ(4, stream.Read(buffer, 6, true));
    EXPECT_EQ((std::vector<unsigned char>{3, 2, 5, 4}),
              std::vector<unsigned char>(buffer, buffer + 4));
    EXPECT_TRUE(stream.IsDone());
    EXPECT_EQ(0, stream.Read(buffer, 6, true));
}

// The sink is exactly as long as the data, so the copy has to deliver all 3000 bytes and has no
// room for a surplus one.
TEST(UUInputStreamCopy, WritesTheWholeStream) {
    std::vector<unsigned char> data = Counting(3000);
    auto stream = Over<UUInputFromBufferedInput>(data, {1000, 1, 1500});
    std::vector<unsigned char> sink(3000);
    UUMemory writer(sink.data(), 3000);
    EXPECT_TRUE(stream.Copy(writer));
    EXPECT_EQ(data, sink);
}

// The writer has room for 2000 of the 3000 bytes, and its failure has to come back as the result
// of Copy.
TEST(UUInputStreamCopy, FailsWhenTheWriterFillsUp) {
    auto stream = Over<UUInputFromBufferedInput>(Counting(3000), {});
    std::vector<unsigned char> sink(2000);
    UUMemory writer(sink.data(), 2000);
    EXPECT_FALSE(stream.Copy(writer));
}

// The input is set up for 400 bytes over a reader that holds 150, in blocks of 100: the first
// block fits, the second would pass the end. The stream then counts as done although the copy
// failed, so IsDone alone does not mean success and GetError has to be checked.
TEST(UUInputStreamCopy, FailsWithTheErrorOfAnInputThatEndsEarly) {
    std::vector<unsigned char> data = Counting(150);
    // The reader and the buffer are declared before the stream because its input uses them, and
    // locals are destroyed in reverse order.
    UUReadOnlyMemory reader(data.data(), 150);
    unsigned char buffer[100];
    UUInputFromBufferedInput stream(UUOwned<UUBufferedInput>(
        ALNewMustSucceed<UUBufferedInputFromReader>(reader, buffer, 100, 400)));
    std::vector<unsigned char> sink(400);
    UUMemory writer(sink.data(), 400);
    EXPECT_FALSE(stream.Copy(writer));
    EXPECT_TRUE(stream.IsDone());
    EXPECT_EQ(UUReader::cOutsideBlock, stream.GetError());
}

} // namespace
