// The buffered reader over a memory stream: what it asks of its source within and beyond
// the read-ahead limit, reads that straddle the buffer, and a randomized comparison with
// reading the memory directly.
#include "UUBufferedReader.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BufferedStreamTesting.h"
#include "UUMemory.h"

namespace {

// A sequential source over a memory stream that records every read and advance.
class RecordingSource : public RecordingMemorySource<UUReader> {
public:
    using RecordingMemorySource::RecordingMemorySource;

    bool Advance(uint32_t count) override {
        advances.push_back(count);
        return mMemory.Advance(count);
    }

    std::vector<uint32_t> advances;
};

class UUBufferedReaderTest : public testing::Test {
protected:
    Bytes source = Counting(40);
    RecordingSource recording{source};
    char buffer[4];

    Bytes ReadBytes(UUReader& reader, uint32_t count) {
        Bytes bytes(count);
        EXPECT_TRUE(reader.DoRead(bytes.data(), count));
        return bytes;
    }
    Bytes Range(size_t from, size_t count) {
        return Bytes(source.begin() + from, source.begin() + from + count);
    }
};

TEST_F(UUBufferedReaderTest, ReadsStraddleTheBufferAndRefillFromItsBack) {
    UUBufferedReader reader(recording, 1000, buffer, 4);
    EXPECT_EQ(Range(0, 3), ReadBytes(reader, 3));
    EXPECT_EQ(Range(3, 3), ReadBytes(reader, 3)); // 1 buffered, then a refill
    EXPECT_EQ(Range(6, 2), ReadBytes(reader, 2));
    EXPECT_EQ(Range(8, 9), ReadBytes(reader, 9)); // at least the buffer: straight
    EXPECT_EQ((std::vector<uint32_t>{4, 4, 9}), recording.reads);
}

TEST_F(UUBufferedReaderTest, FillsNoMoreThanTheLimitAndReadsBeyondItStraight) {
    UUBufferedReader reader(recording, 6, buffer, 4);
    EXPECT_EQ(Range(0, 1), ReadBytes(reader, 1)); // fills 4, 2 left to the limit
    EXPECT_EQ(Range(1, 4), ReadBytes(reader, 4)); // 3 buffered, fills 2, limit 0
    EXPECT_EQ(Range(5, 2), ReadBytes(reader, 2)); // 1 buffered, 1 beyond the limit
    EXPECT_EQ(Range(7, 1), ReadBytes(reader, 1));
    EXPECT_EQ((std::vector<uint32_t>{4, 2, 1, 1}), recording.reads);
}

TEST_F(UUBufferedReaderTest, AdvanceSkipsBufferedBytesThenTheSource) {
    UUBufferedReader reader(recording, 10, buffer, 4);
    EXPECT_EQ(Range(0, 1), ReadBytes(reader, 1)); // limit 6 left
    ASSERT_TRUE(reader.Advance(2));               // within the buffer
    EXPECT_TRUE(recording.advances.empty());
    ASSERT_TRUE(reader.Advance(10)); // 1 buffered, 6 within the limit, 3 beyond
    EXPECT_EQ((std::vector<uint32_t>{6, 3}), recording.advances);
    EXPECT_EQ(Range(13, 2), ReadBytes(reader, 2));
}

TEST_F(UUBufferedReaderTest, SharesTheSourcesErrorAndByteOrder) {
    const unsigned char bytes[] = {0x4D, 0x4D, 0, 0, 1, 2};
    UUReadOnlyMemory memory(bytes, sizeof bytes);
    UUBufferedReader reader(memory, sizeof bytes, buffer, 4);
    int32_t value = 0;
    ASSERT_TRUE(reader.ReadOrder());
    EXPECT_EQ(UUReader::cBigEndian, memory.GetByteOrder());
    ASSERT_TRUE(reader.Read(&value, 1));
    EXPECT_EQ(258, value);
    EXPECT_FALSE(reader.Read(&value, 1));
    EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
    reader.SetError(0);
    EXPECT_EQ(0, memory.GetError());
}

// Random reads and advances give the same bytes and the same outcome as the memory itself.
TEST(UUBufferedReaderDifferential, MatchesTheMemoryForEveryBufferSize) {
    const Bytes source = Counting(1000);
    std::mt19937 random(4);
    for (uint32_t size : {1u, 4u, 8u, 64u}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "buffer " << size << " round " << round);
            uint32_t limit = std::uniform_int_distribution<uint32_t>(0, 1000)(random);
            UUReadOnlyMemory direct(source.data(), 1000);
            UUReadOnlyMemory underlying(source.data(), 1000);
            std::vector<char> buffer(size);
            UUBufferedReader reader(underlying, limit, buffer.data(), size);
            for (int step = 0; step < 200 && direct.GetError() == 0; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                uint32_t count = std::uniform_int_distribution<uint32_t>(0, 80)(random);
                if (random() % 5 == 0) {
                    ASSERT_EQ(direct.Advance(count), reader.Advance(count));
                    continue;
                }
                ASSERT_NO_FATAL_FAILURE(CompareRead(direct, reader, count));
            }
            EXPECT_EQ(direct.GetError(), reader.GetError());
        }
    }
}

} // namespace
