// The buffered random-access reader over a memory stream that records what it is asked:
// fills, moves inside the buffer that leave the source alone, seeks that empty it, and a
// randomized comparison of reads and seeks with the memory itself.
#include "UUBufferedRandomAccessReader.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BufferedStreamTesting.h"
#include "UUMemory.h"

namespace {

// Forwards to a read-only memory stream and records reads and explicit seeks.
class RecordingSource : public RecordingMemorySource<UURandomAccessReader> {
public:
    using RecordingMemorySource::RecordingMemorySource;

    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override {
        // Moving by 0 from the current position is how a position can be asked for, and counting
        // it would spoil the tests that expect no seek at all.
        if (offset != 0 || location != cFromCurrent) // position queries are not counted
            seeks.push_back({offset, location});
        return mMemory.DoSetPosition(offset, location, newPosition);
    }
    bool DoGetPosition(int32_t* position) override { return mMemory.DoGetPosition(position); }
    bool DoGetEndPosition(int32_t* end) override { return mMemory.DoGetEndPosition(end); }

    // The arguments are kept as the source received them, before any clamping or conversion, with
    // equality so that the test macros can compare them.
    struct Seek {
        int32_t offset;
        SeekLocation location;
        bool operator==(const Seek& o) const {
            return offset == o.offset && location == o.location;
        }
    };
    std::vector<Seek> seeks;
};

// Members are built in the order declared, and that order matters: the source bytes come first,
// then the recorder over them, then the reader over the recorder and the buffer. The 8-byte buffer
// covers less than half of the 20 bytes, so tests can move both inside and outside it.
class UUBufferedRandomAccessReaderTest : public testing::Test {
protected:
    Bytes source = Counting(20);
    RecordingSource recording{source};
    char buffer[8];
    UUBufferedRandomAccessReader reader{recording, buffer, 8};

    // A failed read is reported but does not stop the test; the bytes are returned whatever the
    // outcome.
    Bytes ReadBytes(uint32_t count) {
        Bytes bytes(count);
        EXPECT_TRUE(reader.DoRead(bytes.data(), count));
        return bytes;
    }
    Bytes Range(size_t from, size_t count) {
        return Bytes(source.begin() + from, source.begin() + from + count);
    }
    int32_t Position() {
        // Starts at a value no valid position has, so a call that leaves it untouched is noticed.
        int32_t position = -1;
        EXPECT_TRUE(reader.DoGetPosition(&position));
        return position;
    }
};

TEST_F(UUBufferedRandomAccessReaderTest, SmallReadFillsTheBufferAndMovesInsideItAreFree) {
    EXPECT_EQ(Range(0, 2), ReadBytes(2));
    // Two bytes were asked for, but the source sees one read of the whole buffer. It now stands at
    // 8 while the reader reports 2.
    EXPECT_EQ((std::vector<uint32_t>{8}), recording.reads);
    EXPECT_EQ(2, Position());

    int32_t position = -1;
    ASSERT_TRUE(reader.DoSetPosition(-2, UUSeeker::cFromCurrent, &position));
    EXPECT_EQ(0, position);
    ASSERT_TRUE(reader.DoSetPosition(6, UUSeeker::cFromStart, &position));
    // Offsets 6 and 7 are the last two buffered bytes, so this read uses up the buffer without a
    // second fill.
    EXPECT_EQ(Range(6, 2), ReadBytes(2));
    EXPECT_TRUE(recording.seeks.empty());
    EXPECT_EQ(1u, recording.reads.size());
}

TEST_F(UUBufferedRandomAccessReaderTest, SeekOutsideTheBufferEmptiesItAndSeeksTheSource) {
    EXPECT_EQ(Range(0, 2), ReadBytes(2));
    int32_t position = -1;
    // The buffer holds offsets 0 to 7, so 15 can only be reached through the source.
    ASSERT_TRUE(reader.DoSetPosition(15, UUSeeker::cFromStart, &position));
    EXPECT_EQ(15, position);
    ASSERT_EQ(1u, recording.seeks.size());
    EXPECT_EQ((RecordingSource::Seek{15, UUSeeker::cFromStart}), recording.seeks[0]);
    EXPECT_EQ(Range(15, 2), ReadBytes(2)); // fills the 5 bytes that are left
    EXPECT_EQ((std::vector<uint32_t>{8, 5}), recording.reads);

    // Back to the buffer's first byte is free; one byte further needs the source.
    ASSERT_TRUE(reader.DoSetPosition(15, UUSeeker::cFromStart, &position));
    EXPECT_EQ(1u, recording.seeks.size());
    ASSERT_TRUE(reader.DoSetPosition(14, UUSeeker::cFromStart, &position));
    EXPECT_EQ(2u, recording.seeks.size());
    // This fill takes offsets 14 to 19 and leaves the source at 20, with three bytes still unread.
    EXPECT_EQ(Range(14, 3), ReadBytes(3));

    // From the current position, the source is told the offset less the unread bytes.
    ASSERT_TRUE(reader.DoSetPosition(-10, UUSeeker::cFromCurrent, &position));
    EXPECT_EQ(7, position);
    // The source stands at 20 and the reader at 17. To land on 7, the request of -10 must be
    // lowered by the 3 unread bytes to -13; passing on -10 would end at 10.
    EXPECT_EQ((RecordingSource::Seek{-13, UUSeeker::cFromCurrent}), recording.seeks[2]);
    ASSERT_TRUE(reader.DoSetPosition(-1, UUSeeker::cFromEnd, &position));
    EXPECT_EQ(19, position);
    EXPECT_EQ(Range(19, 1), ReadBytes(1));
}

TEST_F(UUBufferedRandomAccessReaderTest, ReadOfAllThatIsLeftGoesStraightToTheSource) {
    // The new position is optional: null is accepted when the caller does not need it.
    ASSERT_TRUE(reader.DoSetPosition(15, UUSeeker::cFromStart, nullptr));
    // Five bytes would fit the buffer, but they are everything up to the end.
    EXPECT_EQ(Range(15, 5), ReadBytes(5));
    EXPECT_EQ((std::vector<uint32_t>{5}), recording.reads);

    ASSERT_TRUE(reader.DoSetPosition(15, UUSeeker::cFromStart, nullptr));
    Bytes six(6);
    // Only 5 bytes are left after 15, so a read of 6 fails and leaves its error in the source.
    EXPECT_FALSE(reader.DoRead(six.data(), 6));
    EXPECT_EQ(UUReader::cOutsideBlock, recording.GetError());
    // Once the error is set it sticks: even a read of no bytes and a seek to a valid offset fail,
    // and the failed seek stores -1 as the position.
    EXPECT_FALSE(reader.DoRead(six.data(), 0));
    int32_t position = 0;
    EXPECT_FALSE(reader.DoSetPosition(0, UUSeeker::cFromStart, &position));
    EXPECT_EQ(-1, position);
}

TEST_F(UUBufferedRandomAccessReaderTest, TypedReadsUseTheSourcesByteOrder) {
    const unsigned char bytes[] = {0x4D, 0x4D, 0x01, 0x02, 0, 0, 0, 7};
    UUReadOnlyMemory memory(bytes, sizeof bytes);
    // A buffer of three bytes cannot hold a four-byte value, so the reader must piece it together
    // across fills.
    char small[3];
    UUBufferedRandomAccessReader bigEndian(memory, small, 3);
    int16_t s = 0;
    int32_t l = 0;
    // The mark 0x4D 0x4D stands for big-endian. ReadOrder consumes it and sets the order on the
    // memory below, which the typed reads then follow: 01 02 gives 0x0102, where little-endian
    // would give 0x0201.
    ASSERT_TRUE(bigEndian.ReadOrder());
    EXPECT_EQ(UUReader::cBigEndian, memory.GetByteOrder());
    ASSERT_TRUE(bigEndian.Read(&s, 1));
    ASSERT_TRUE(bigEndian.Read(&l, 1));
    EXPECT_EQ(0x0102, s);
    EXPECT_EQ(7, l);
    // The mark, the two-byte and the four-byte value make up the 8 bytes exactly.
    EXPECT_TRUE(bigEndian.IsAtEndPosition());
}

// Random reads, advances and seeks of every kind agree with the memory stream read
// directly: the same bytes, positions and outcomes.
TEST(UUBufferedRandomAccessReaderDifferential, MatchesTheMemoryForEveryBufferSize) {
    const Bytes source = Counting(300);
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced from the
    // traced size, round and step.
    std::mt19937 random(6);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // Reads go up to 70 bytes, more than the largest buffer, so each size meets requests both
    // within and beyond it.
    for (uint32_t size : {1u, 4u, 8u, 64u}) {
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(testing::Message() << "buffer " << size << " round " << round);
            // Both streams share the bytes but keep their own position and error.
            UUReadOnlyMemory direct(source.data(), 300);
            UUReadOnlyMemory underlying(source.data(), 300);
            std::vector<char> buffer(size);
            UUBufferedRandomAccessReader reader(underlying, buffer.data(), size);
            // An error sticks, so a round ends with the first step that fails.
            for (int step = 0; step < 100 && direct.GetError() == 0; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                int kind = pick(0, 5);
                if (kind <= 2) {
                    // A fatal failure inside the helper only leaves the helper; the wrapper makes
                    // it end the test as well.
                    ASSERT_NO_FATAL_FAILURE(CompareRead(direct, reader, uint32_t(pick(0, 70))));
                } else if (kind == 3) {
                    uint32_t count = uint32_t(pick(0, 40));
                    ASSERT_EQ(direct.Advance(count), reader.Advance(count));
                } else {
                    auto location = UUSeeker::SeekLocation(pick(1, 3));
                    // The ranges reach a little outside the 300 bytes, as with -310 from the end
                    // or 305 from the start, so failing seeks are compared too.
                    int32_t offset = location == UUSeeker::cFromEnd     ? pick(-310, 5)
                                     : location == UUSeeker::cFromStart ? pick(-5, 305)
                                                                        : pick(-80, 80);
                    ASSERT_NO_FATAL_FAILURE(CompareSeek(direct, reader, offset, location));
                }
                ASSERT_NO_FATAL_FAILURE(ComparePosition(direct, reader));
            }
            EXPECT_EQ(direct.GetError(), reader.GetError());
        }
    }
}

} // namespace
