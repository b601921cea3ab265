// Memory streams: bounds that never copy part of a request, positions from 0 to the size,
// the sticky -1, and typed data round-tripped through a block in both byte orders.
#include "UUMemory.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(UUMemory, SecondLongReadOfFourBytesFailsAndLeavesTheDestination) {
    Bytes block = {1, 2, 3, 4};
    UUMemory memory(block.data(), 4);
    int32_t value = 0;
    // The count is in elements, so 1 means four bytes. No order marker was read, so the bytes stay
    // in machine order, and 1, 2, 3, 4 give 0x04030201 on a little-endian machine.
    ASSERT_TRUE(memory.Read(&value, 1));
    EXPECT_EQ(0x04030201, value);
    // The value 99 is there to be recognized afterwards: a failed read must not touch its
    // destination.
    int32_t untouched = 99;
    EXPECT_FALSE(memory.Read(&untouched, 1));
    EXPECT_EQ(99, untouched);
    EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
}

TEST(UUMemory, EndPositionIsTheSize) {
    Bytes block(4);
    UUMemory memory(block.data(), 4);
    int32_t position = 0;
    // The size itself is a legal position, one past the last byte. Only reading or writing from
    // there fails.
    ASSERT_TRUE(memory.DoSetPosition(0, UUSeeker::cFromEnd, &position));
    EXPECT_EQ(4, position);
    EXPECT_TRUE(memory.IsAtEndPosition());
    int32_t end = 0;
    ASSERT_TRUE(memory.DoGetEndPosition(&end));
    EXPECT_EQ(4, end);
}

TEST(UUMemory, SeekPastTheEndKillsTheStream) {
    Bytes block(4);
    UUMemory memory(block.data(), 4);
    int32_t position = 0;
    // Position 4 would still be legal in this block; 5 is the first one that is not. The refused
    // seek reports -1 through the pointer.
    EXPECT_FALSE(memory.DoSetPosition(5, UUSeeker::cFromStart, &position));
    EXPECT_EQ(-1, position);
    EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
    char byte = 0;
    // From here on each request would be legal on a fresh stream: a seek to 0 and transfers of no
    // bytes. They fail because the error sticks, and even asking for the position gives -1.
    EXPECT_FALSE(memory.DoSetPosition(0, UUSeeker::cFromStart, &position));
    EXPECT_FALSE(memory.DoRead(&byte, 0));
    EXPECT_FALSE(memory.DoWrite(&byte, 0));
    EXPECT_FALSE(memory.DoGetPosition(&position));
    EXPECT_EQ(-1, position);
}

TEST(UUMemory, WriteThatDoesNotFitChangesNoByte) {
    Bytes block = {1, 2, 3, 4};
    UUMemory memory(block.data(), 4);
    // The new position is not wanted here, so null is passed for it. Two bytes are left after this
    // seek, one fewer than the write below asks for, and not even those two may change.
    ASSERT_TRUE(memory.DoSetPosition(2, UUSeeker::cFromStart, nullptr));
    const unsigned char three[3] = {7, 8, 9};
    EXPECT_FALSE(memory.DoWrite(three, 3));
    EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
    EXPECT_EQ((Bytes{1, 2, 3, 4}), block);
}

TEST(UUMemory, CountsNearTheTopOfTheRangeDoNotWrapPastTheBounds) {
    Bytes block(16, 0xAA);
    // From position 8, adding 0xFFFFFFFF in 32 bits wraps to 7, which looks like it is inside the
    // block. 0x80000000 and 0xFFFFFFF0 turn negative when taken as signed, and 17 is simply one
    // more than the whole block.
    const uint32_t hugeCounts[] = {0xFFFFFFFFu, 0x80000000u, 0xFFFFFFF0u, 17};
    for (uint32_t count : hugeCounts) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        // Each count needs a new stream, because the first refusal would make the later ones fail
        // for the wrong reason.
        UUMemory memory(block.data(), 16);
        ASSERT_TRUE(memory.DoSetPosition(8, UUSeeker::cFromStart, nullptr));
        EXPECT_FALSE(memory.DoRead(block.data(), count));
        EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
        // This stream stays at position 0, so the count alone has to exceed the bounds.
        UUReadOnlyMemory readOnly(block.data(), 16);
        EXPECT_FALSE(readOnly.DoRead(block.data(), count));
    }
    EXPECT_EQ(Bytes(16, 0xAA), block);
}

// Each case seeks to start first and then by offset from location. The expected value serves both
// as the reported position and, by its sign, as the expected result.
struct SeekCase {
    const char* name;
    int32_t start;
    int32_t offset;
    UUSeeker::SeekLocation location;
    int32_t expected; // -1: refused
};

TEST(UUMemory, SeeksFromEveryLocation) {
    // The block has 10 bytes, so from the end -4 gives 6, and from position 3 an offset of 4 gives
    // 7. INT32_MAX added to 3 would overflow, and INT32_MIN from the end falls far below 0. A
    // location that is not one of the known values counts as success and leaves the position at 3,
    // ignoring the offset.
    const SeekCase cases[] = {
        {"start", 3, 7, UUSeeker::cFromStart, 7},
        {"start, the size", 3, 10, UUSeeker::cFromStart, 10},
        {"start, negative", 3, -1, UUSeeker::cFromStart, -1},
        {"end, back", 3, -4, UUSeeker::cFromEnd, 6},
        {"end, forward", 3, 1, UUSeeker::cFromEnd, -1},
        {"current, forward", 3, 4, UUSeeker::cFromCurrent, 7},
        {"current, back past start", 3, -4, UUSeeker::cFromCurrent, -1},
        {"current, past the end", 3, 8, UUSeeker::cFromCurrent, -1},
        {"current, largest offset", 3, INT32_MAX, UUSeeker::cFromCurrent, -1},
        {"end, smallest offset", 3, INT32_MIN, UUSeeker::cFromEnd, -1},
        {"unknown location stays", 3, 5, UUSeeker::SeekLocation(7), 3},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes block(10);
        // A refused seek ends the stream, so each case gets its own.
        UUReadOnlyMemory memory(block.data(), 10);
        ASSERT_TRUE(memory.DoSetPosition(c.start, UUSeeker::cFromStart, nullptr));
        int32_t position = 0;
        EXPECT_EQ(c.expected >= 0, memory.DoSetPosition(c.offset, c.location, &position));
        EXPECT_EQ(c.expected, position);
        EXPECT_EQ(c.expected >= 0 ? 0 : UUReader::cOutsideBlock, memory.GetError());
    }
}

TEST(UUMemory, ReadOnlyMemoryReadsAndAdvances) {
    // The two marker bytes are followed by the 16-bit values 1, 0 and 2 with the high byte first,
    // so a little-endian machine has to swap them.
    const unsigned char block[] = {0x4D, 0x4D, 0, 1, 0, 0, 0, 2};
    UUReadOnlyMemory memory(block, sizeof block);
    int16_t value = 0;
    ASSERT_TRUE(memory.ReadOrder());
    ASSERT_TRUE(memory.Read(&value, 1));
    EXPECT_EQ(1, value);
    // The position goes from 4 to 6 and skips the middle value. The next read ends at 8, the size,
    // so advancing by even one byte after it must fail.
    ASSERT_TRUE(memory.Advance(2));
    ASSERT_TRUE(memory.Read(&value, 1));
    EXPECT_EQ(2, value);
    EXPECT_FALSE(memory.Advance(1));
    EXPECT_EQ(UUReader::cOutsideBlock, memory.GetError());
}

TEST(UUMemory, OverlappingCopiesWithinTheBlockAreSafe) {
    Bytes block = {1, 2, 3, 4, 5, 6, 7, 8};
    UUMemory memory(block.data(), 8);
    // Source and destination share four bytes. A plain forward copy would read bytes it had
    // already overwritten and give 1, 2 over and over, so the copy has to allow for overlap.
    ASSERT_TRUE(memory.DoRead(block.data() + 2, 6)); // reads 1..6 onto 3..8
    EXPECT_EQ((Bytes{1, 2, 1, 2, 3, 4, 5, 6}), block);
}

// Values written in the machine's order with its marker, or turned around by hand behind
// the other marker, read back the same.
struct RoundTripCase {
    const char* name;
    bool swapByHand;
};

TEST(UUMemory, TypedValuesRoundTripInBothOrders) {
    // The values are uneven in their bytes, so a missed swap shows: 0x0102 would come back as
    // 0x0201. The negative and extreme ones check the sign.
    const int16_t shorts[] = {0x0102, -3, INT16_MAX};
    const int32_t longs[] = {0x01020304, -5, INT32_MIN};
    const double doubles[] = {2.5, -1e-300};
    const bool flags[] = {true, false, true};
    for (const RoundTripCase& c :
         {RoundTripCase{"machine order", false}, RoundTripCase{"other order", true}}) {
        SCOPED_TRACE(c.name);
        Bytes block(64, 0);
        UUMemory writer(block.data(), 64);
        ASSERT_TRUE(writer.WriteOrder());
        ASSERT_TRUE(writer.Write(shorts, 3));
        ASSERT_TRUE(writer.Write(longs, 3));
        ASSERT_TRUE(writer.Write(doubles, 2));
        ASSERT_TRUE(writer.Write(flags, 3));
        // Values are packed with no padding: the marker takes bytes 0 and 1, the shorts start at
        // 2, the longs at 2 + 6 = 8 and the doubles at 8 + 12 = 20. The flags behind them are
        // single bytes and need no swap. Changing the marker and swapping the rest gives the block
        // a machine of the other order would have written, provided this one is little-endian.
        if (c.swapByHand) {
            block[0] = block[1] = 0x4D;
            UUReader::SwapBytes(reinterpret_cast<int16_t*>(block.data() + 2), 3);
            UUReader::SwapBytes(reinterpret_cast<int32_t*>(block.data() + 8), 3);
            UUReader::SwapBytes(reinterpret_cast<double*>(block.data() + 20), 2);
        }
        UUMemory reader(block.data(), 64);
        int16_t readShorts[3];
        int32_t readLongs[3];
        double readDoubles[2];
        bool readFlags[3];
        ASSERT_TRUE(reader.ReadOrder());
        ASSERT_TRUE(reader.Read(readShorts, 3));
        ASSERT_TRUE(reader.Read(readLongs, 3));
        ASSERT_TRUE(reader.Read(readDoubles, 2));
        ASSERT_TRUE(reader.Read(readFlags, 3));
        // Comparing memory and not values requires the doubles to come back bit for bit.
        EXPECT_EQ(0, std::memcmp(shorts, readShorts, sizeof shorts));
        EXPECT_EQ(0, std::memcmp(longs, readLongs, sizeof longs));
        EXPECT_EQ(0, std::memcmp(doubles, readDoubles, sizeof doubles));
        EXPECT_EQ(0, std::memcmp(flags, readFlags, sizeof flags));
    }
}

} // namespace
