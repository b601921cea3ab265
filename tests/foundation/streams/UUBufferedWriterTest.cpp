// The buffered writer in front of a writer that records every write: when it sends, what
// it holds back, flushing on destruction, and a randomized comparison with writing
// straight into memory.
#include "UUBufferedWriter.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "UUMemory.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Stands in for the real destination. A write refused because of a stored error leaves no trace,
// so the two lists show just what was accepted: the sizes in order and the bytes joined together.
class RecordingWriter : public UUStandardWriter {
public:
    bool DoWrite(const void* buffer, uint32_t count) override {
        if (GetError() != UUReader::cNoError)
            return false;
        writes.push_back(count);
        auto* from = static_cast<const unsigned char*>(buffer);
        bytes.insert(bytes.end(), from, from + count);
        return true;
    }

    Bytes bytes;
    std::vector<uint32_t> writes;
};

const unsigned char cData[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// With a buffer of 4, the first 3 bytes are held. The next 3 supply one byte to fill it, the 4 go
// out as one write, and the last 2 wait for Flush.
TEST(UUBufferedWriter, SendsAFullBufferAndHoldsTheRest) {
    RecordingWriter destination;
    char buffer[4];
    UUBufferedWriter writer(destination, buffer, 4);
    ASSERT_TRUE(writer.DoWrite(cData, 3));
    EXPECT_TRUE(destination.writes.empty());
    ASSERT_TRUE(writer.DoWrite(cData + 3, 3));
    EXPECT_EQ((std::vector<uint32_t>{4}), destination.writes);
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ((std::vector<uint32_t>{4, 2}), destination.writes);
    EXPECT_EQ(Bytes(cData, cData + 6), destination.bytes);
    ASSERT_TRUE(writer.Flush()); // nothing pending: nothing sent
    EXPECT_EQ(2u, destination.writes.size());
}

// One byte is pending when 9 arrive: 3 of them complete the block of 4, and the other 6 are no
// smaller than the buffer, so they skip it.
TEST(UUBufferedWriter, WritesOfAtLeastTheBufferGoStraightThrough) {
    RecordingWriter destination;
    char buffer[4];
    UUBufferedWriter writer(destination, buffer, 4);
    ASSERT_TRUE(writer.DoWrite(cData, 1));
    ASSERT_TRUE(writer.DoWrite(cData + 1, 9)); // tops up the buffer, then 6 straight
    EXPECT_EQ((std::vector<uint32_t>{4, 6}), destination.writes);
    // Two bytes are fewer than the buffer holds, so they reach the destination only through the
    // Flush below.
    ASSERT_TRUE(writer.DoWrite(cData + 10, 2));
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(Bytes(cData, cData + 12), destination.bytes);
}

TEST(UUBufferedWriter, DestructionFlushesAndErrorsAreTheDestinations) {
    RecordingWriter destination;
    char buffer[8];
    {
        UUBufferedWriter writer(destination, buffer, 8);
        // 258 is 0x0102, so it lies in memory as 2, 1, 0, 0 on a little-endian machine.
        const int32_t value = 258;
        ASSERT_TRUE(writer.Write(&value, 1));
        EXPECT_TRUE(destination.bytes.empty());
    }
    EXPECT_EQ((Bytes{2, 1, 0, 0}), destination.bytes);

    // The error set through the writer lands in the destination, and from then on even a one-byte
    // write that would fit in the buffer fails.
    UUBufferedWriter writer(destination, buffer, 8);
    writer.SetError(-34);
    EXPECT_EQ(-34, destination.GetError());
    EXPECT_FALSE(writer.DoWrite(cData, 1));
    EXPECT_FALSE(writer.Flush());
}

// Random writes through the buffer leave the same block as writes made straight into it.
TEST(UUBufferedWriterDifferential, MatchesTheMemoryForEveryBufferSize) {
    // The fixed seed repeats the same rounds on each run, so the buffer size and round in a
    // failure's trace are enough to find it again.
    std::mt19937 random(5);
    Bytes data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(random());
    // At size 1 each non-empty write is at least as large as the buffer; at 64 no single write is,
    // since counts stop at 60.
    for (uint32_t size : {1u, 4u, 8u, 64u}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "buffer " << size << " round " << round);
            // Sixty writes averaging 30 bytes come to about 1800, so some rounds fit in 2000 and
            // others overflow.
            Bytes expected(2000, 0), actual(2000, 0);
            UUMemory direct(expected.data(), 2000);
            UUMemory target(actual.data(), 2000);
            std::vector<char> buffer(size);
            bool ok = true;
            {
                UUBufferedWriter writer(target, buffer.data(), size);
                for (int step = 0; step < 60 && ok; ++step) {
                    uint32_t count = std::uniform_int_distribution<uint32_t>(0, 60)(random);
                    ok = direct.DoWrite(data.data(), count);
                    // The buffered writer may still accept bytes that the direct one has just
                    // refused, because it has not sent them yet. Its result therefore counts only
                    // while the direct write succeeds.
                    ASSERT_TRUE(writer.DoWrite(data.data(), count) || !ok);
                    if (random() % 7 == 0) {
                        ASSERT_EQ(ok, writer.Flush());
                    }
                }
            }
            // The errors are compared after the inner scope has closed, since an overflow may show
            // up only when the destructor sends the held bytes.
            EXPECT_EQ(direct.GetError(), target.GetError());
            // After an overflow the contents may differ, because the two sides cut the same bytes
            // into different writes.
            if (ok) {
                EXPECT_EQ(expected, actual);
            }
        }
    }
}

} // namespace
