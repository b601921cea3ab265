// The buffered random-access stream over a memory stream: reading, writing and the idle
// mode between them, positions while bytes are buffered, switching without a Flush, and
// a randomized comparison of mixed operations with the memory itself.
#include "UUBufferedRandomAccessStream.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BufferedStreamTesting.h"
#include "UUMemory.h"

namespace {

// The stream is declared last and so destroyed first: its destructor flushes into the memory and
// the block, which must still exist then.
class UUBufferedRandomAccessStreamTest : public testing::Test {
protected:
    Bytes block = Counting(20);
    UUMemory memory{block.data(), 20};
    char buffer[8];
    UUBufferedRandomAccessStream stream{memory, buffer, 8};

    // Takes the seeker interface so that the buffered stream and the memory below it can be asked
    // in the same way.
    int32_t Position(UUSeeker& seeker) {
        int32_t position = -1;
        EXPECT_TRUE(seeker.DoGetPosition(&position));
        return position;
    }
};

TEST_F(UUBufferedRandomAccessStreamTest, FlushAfterReadingPutsTheTargetAtTheLogicalPosition) {
    unsigned char two[2];
    ASSERT_TRUE(stream.DoRead(two, 2));
    EXPECT_EQ(UUBufferedRandomAccessStream::cReading, stream.GetMode());
    EXPECT_EQ(8, Position(memory));
    EXPECT_EQ(2, Position(stream));
    // Flush drops the 6 bytes read ahead and moves the target back from 8 to 2, so code using the
    // target directly continues where the stream's caller stopped.
    ASSERT_TRUE(stream.Flush());
    EXPECT_EQ(UUBufferedRandomAccessStream::cIdle, stream.GetMode());
    EXPECT_EQ(2, Position(memory));
}

TEST_F(UUBufferedRandomAccessStreamTest, PendingBytesCountInThePositionNotInTheEnd) {
    const unsigned char bytes[] = {0xA1, 0xA2, 0xA3};
    ASSERT_TRUE(stream.DoWrite(bytes, 3));
    EXPECT_EQ(UUBufferedRandomAccessStream::cWriting, stream.GetMode());
    // The logical position is the target's position plus the pending bytes, 0 + 3, while the
    // target has not moved.
    EXPECT_EQ(3, Position(stream));
    EXPECT_EQ(0, Position(memory));
    EXPECT_EQ(0, block[0]); // still pending
    int32_t end = -1;
    ASSERT_TRUE(stream.DoGetEndPosition(&end));
    // The end is the target's own; these pending bytes overwrite existing ones and do not extend
    // it.
    EXPECT_EQ(20, end);
    ASSERT_TRUE(stream.DoSetPosition(10, UUSeeker::cFromStart, nullptr)); // flushes
    EXPECT_EQ(UUBufferedRandomAccessStream::cIdle, stream.GetMode());
    // The last of the three bytes has arrived, so the seek wrote the pending bytes at their old
    // place before it moved.
    EXPECT_EQ(0xA3, block[2]);
    EXPECT_EQ(10, Position(stream));
}

TEST_F(UUBufferedRandomAccessStreamTest, ReadingRightAfterWritingSeesTheWrittenBytes) {
    const unsigned char bytes[] = {0xB1, 0xB2, 0xB3};
    unsigned char read[4] = {};
    ASSERT_TRUE(stream.DoWrite(bytes, 3));
    // The switch to reading must write the three pending bytes first. That leaves the target at 3,
    // and since the block's bytes equal their indexes, the read gives 3 and 4.
    ASSERT_TRUE(stream.DoRead(read, 2)); // no Flush in between
    EXPECT_EQ((Bytes{3, 4}), Bytes(read, read + 2));
    ASSERT_TRUE(stream.DoSetPosition(0, UUSeeker::cFromStart, nullptr));
    ASSERT_TRUE(stream.DoRead(read, 4));
    EXPECT_EQ((Bytes{0xB1, 0xB2, 0xB3, 3}), Bytes(read, read + 4));
}

TEST_F(UUBufferedRandomAccessStreamTest, WritingRightAfterReadingLandsAtTheLogicalPosition) {
    unsigned char two[2];
    const unsigned char bytes[] = {0xC1, 0xC2};
    ASSERT_TRUE(stream.DoRead(two, 2)); // the target has read ahead to 8
    // Before this write the 6 unread bytes must be given up and the target moved back to 2;
    // otherwise the two bytes would land at 8 and 9.
    ASSERT_TRUE(stream.DoWrite(bytes, 2));
    EXPECT_EQ(4, Position(stream));
    ASSERT_TRUE(stream.Flush());
    EXPECT_EQ((Bytes{0, 1, 0xC1, 0xC2, 4, 5, 6, 7, 8}), Bytes(block.begin(), block.begin() + 9));
}

TEST_F(UUBufferedRandomAccessStreamTest, DestructionFlushesAndTheErrorIsTheTargets) {
    {
        // Borrows the fixture's buffer, which works because the fixture's own stream is idle and
        // buffers nothing until this one is gone.
        UUBufferedRandomAccessStream scoped(memory, buffer, 8);
        const int32_t value = 0x04030201;
        ASSERT_TRUE(scoped.WriteOrder());
        ASSERT_TRUE(scoped.Write(&value, 1));
    }
    // Nothing flushed explicitly, so the destructor delivered these 6 bytes: the little-endian
    // mark 0x49 0x49, then 0x04030201 with its lowest byte first.
    EXPECT_EQ((Bytes{0x49, 0x49, 1, 2, 3, 4}), Bytes(block.begin(), block.begin() + 6));

    ASSERT_TRUE(stream.DoSetPosition(0, UUSeeker::cFromStart, nullptr));
    ASSERT_TRUE(stream.ReadOrder());
    unsigned char tooMany[30];
    // Asks for more than the whole 20-byte block. The error is kept in the target, and from then
    // on a write of one byte and a Flush fail as well.
    EXPECT_FALSE(stream.DoRead(tooMany, 30));
    EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
    EXPECT_FALSE(stream.DoWrite(tooMany, 1));
    EXPECT_FALSE(stream.Flush());
}

// Random reads, writes, seeks and flushes through the buffer leave the same block, the
// same positions and the same outcomes as the same operations on the memory itself.
TEST(UUBufferedRandomAccessStreamDifferential, MatchesTheMemoryForEveryBufferSize) {
    std::mt19937 random(7);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // Writes start at most 30 bytes in and take at most 70, so 100 bytes are just enough.
    Bytes data(100);
    for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(random());
    for (uint32_t size : {1u, 4u, 8u, 64u}) {
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(testing::Message() << "buffer " << size << " round " << round);
            // Each side needs its own block, as writes change it; both start with equal contents.
            Bytes expected = Counting(300), actual = Counting(300);
            UUMemory direct(expected.data(), 300);
            UUMemory target(actual.data(), 300);
            std::vector<char> buffer(size);
            {
                // The inner scope destroys the stream before the blocks are compared, so bytes
                // still pending have reached the target by then.
                UUBufferedRandomAccessStream stream(target, buffer.data(), size);
                for (int step = 0; step < 120 && direct.GetError() == 0; ++step) {
                    SCOPED_TRACE(testing::Message() << "step " << step);
                    int32_t here = 0;
                    // The position is needed to bound a write: at 280, at most 20 bytes may
                    // follow.
                    ASSERT_TRUE(direct.DoGetPosition(&here));
                    int kind = pick(0, 6);
                    if (kind <= 1) {
                        ASSERT_NO_FATAL_FAILURE(CompareRead(direct, stream, uint32_t(pick(0, 70))));
                    } else if (kind <= 3) {
                        // Writes stay inside the block: a buffered one fails only later.
                        uint32_t count = uint32_t(pick(0, std::min(70, 300 - here)));
                        const unsigned char* from = data.data() + pick(0, 30);
                        // Both writes must succeed at once, even where the stream merely keeps the
                        // bytes in its buffer.
                        ASSERT_TRUE(direct.DoWrite(from, count));
                        ASSERT_TRUE(stream.DoWrite(from, count));
                    } else if (kind == 4) {
                        // Only the stream is flushed, since the memory has nothing to flush; the
                        // position check below shows that this changed nothing a caller can see.
                        ASSERT_TRUE(stream.Flush());
                    } else {
                        auto location = UUSeeker::SeekLocation(pick(1, 3));
                        // Seeks overshoot the block by a few bytes at either end, so a round can
                        // end with a failing seek while writes are still pending.
                        int32_t offset = location == UUSeeker::cFromEnd     ? pick(-305, 3)
                                         : location == UUSeeker::cFromStart ? pick(-3, 303)
                                                                            : pick(-60, 60);
                        ASSERT_NO_FATAL_FAILURE(CompareSeek(direct, stream, offset, location));
                    }
                    ASSERT_NO_FATAL_FAILURE(ComparePosition(direct, stream));
                }
            }
            // The stream is gone here, so the error is read from the target, where it is kept.
            EXPECT_EQ(direct.GetError(), target.GetError());
            // Contents are compared only for rounds that ran all their steps without an error.
            if (direct.GetError() == 0) {
                EXPECT_EQ(expected, actual);
            }
        }
    }
}

} // namespace
