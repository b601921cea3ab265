// Copies and swaps against memcpy and hand-made expectations, with guard bytes around
// every destination so that a write past the block shows.
#include "ALMemCopy.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks block copies, byte-order swaps, comparison and block validation on small buffers. Copy
// and swap destinations are filled with this guard value first, the operation runs on the middle,
// and the bytes on either side must come out unchanged. The copying swaps take their length in
// bytes, while the in-place swaps take a number of units.
constexpr unsigned char cGuard = 0xA5;
constexpr size_t cGuardBytes = 16;

// Neighbouring bytes differ by 7 modulo 256 and a value returns only after 256 bytes, so a copy
// shifted by a few bytes does not match.
std::vector<unsigned char> Pattern(size_t size) {
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

TEST(ALMemCopyDisjoint, MatchesMemcpyForEverySizeAndAlignment) {
    const size_t cMaxSize = 300;
    // The 8 extra bytes leave room to read the largest size from the highest offset, 7.
    std::vector<unsigned char> source = Pattern(cMaxSize + 8);
    for (size_t size = 0; size <= cMaxSize; ++size) {
        for (size_t sourceOffset = 0; sourceOffset < 8; ++sourceOffset) {
            for (size_t destinationOffset = 0; destinationOffset < 8; ++destinationOffset) {
                SCOPED_TRACE(testing::Message() << "size " << size << " source +" << sourceOffset
                                                << " destination +" << destinationOffset);
                // Room for the block, for offsets up to 7 and for a guard on both sides. At offset
                // 7 there are 23 guard bytes before the block and 17 after it.
                std::vector<unsigned char> destination(size + 8 + 2 * cGuardBytes, cGuard);
                unsigned char* target = destination.data() + cGuardBytes + destinationOffset;
                // The sizes include 0, for which the whole destination must still hold the guard
                // value.
                ALMemCopyDisjoint(target, source.data() + sourceOffset, uint32_t(size));
                ASSERT_EQ(0, std::memcmp(target, source.data() + sourceOffset, size));
                for (size_t i = 0; i < cGuardBytes + destinationOffset; ++i)
                    ASSERT_EQ(cGuard, destination[i]);
                for (size_t i = cGuardBytes + destinationOffset + size; i < destination.size(); ++i)
                    ASSERT_EQ(cGuard, destination[i]);
            }
        }
    }
}

struct SwapCase {
    const char* name;
    void (*copy)(void*, const void*, uint32_t);
    // Counted in bytes and a multiple of the unit size; expected holds exactly this many bytes.
    uint32_t byteCount;
    std::vector<unsigned char> expected;
};

TEST(ALMemCopySwap, ReversesEachUnitAndStopsAtTheCount) {
    const std::vector<unsigned char> source = {1, 2,  3,  4,  5,  6,  7,  8,
                                               9, 10, 11, 12, 13, 14, 15, 16};
    const SwapCase cases[] = {
        {"words", ALMemCopySwapWords, 6, {2, 1, 4, 3, 6, 5}},
        {"dwords", ALMemCopySwapDWords, 8, {4, 3, 2, 1, 8, 7, 6, 5}},
        {"qwords", ALMemCopySwapQWords, 8, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"qwords, two",
         ALMemCopySwapQWords,
         16,
         {8, 7, 6, 5, 4, 3, 2, 1, 16, 15, 14, 13, 12, 11, 10, 9}},
        {"nothing", ALMemCopySwapDWords, 0, {}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Odd offset: the units are not aligned.
        std::vector<unsigned char> destination(1 + c.byteCount + cGuardBytes, cGuard);
        // The source is longer than most counts, so a swap that ran on would write real data over
        // the guard.
        c.copy(destination.data() + 1, source.data(), c.byteCount);
        std::vector<unsigned char> written(destination.begin() + 1,
                                           destination.begin() + 1 + c.byteCount);
        EXPECT_EQ(c.expected, written);
        EXPECT_EQ(cGuard, destination[0]);
        // The first byte past the count; in the empty case it is the very byte the destination
        // pointer names.
        EXPECT_EQ(cGuard, destination[1 + c.byteCount]);
    }
}

TEST(ALMemSwap, CountsUnitsNotBytes) {
    std::vector<unsigned char> block(1 + 8 * 4 + 1, cGuard);
    for (size_t i = 0; i < 32; ++i)
        block[1 + i] = static_cast<unsigned char>(i);
    // The 8 means eight units of four bytes, the full 32 between the guards. Taken as bytes it
    // would swap only the first two units.
    ALMemSwapDWords(block.data() + 1, 8);
    for (size_t unit = 0; unit < 8; ++unit)
        for (size_t b = 0; b < 4; ++b)
            EXPECT_EQ(unit * 4 + (3 - b), block[1 + unit * 4 + b]);
    EXPECT_EQ(cGuard, block.front());
    EXPECT_EQ(cGuard, block.back());

    unsigned char word[] = {0x12, 0x34};
    ALMemSwapWords(word, 1);
    EXPECT_EQ(0x34, word[0]);
    EXPECT_EQ(0x12, word[1]);

    unsigned char qword[] = {1, 2, 3, 4, 5, 6, 7, 8};
    ALMemSwapQWords(qword, 1);
    EXPECT_EQ(8, qword[0]);
    EXPECT_EQ(1, qword[7]);
}

TEST(ALMemCompare, AnswersTheFirstDifferenceAsUnsignedBytes) {
    EXPECT_EQ(-1, ALMemCompare("abc", "abd", 3));
    const unsigned char high[] = {0xFF};
    const unsigned char low[] = {0x01};
    // The result is the difference of the two bytes, 255 - 1 = 254. As signed bytes it would be -1
    // - 1 = -2, with the wrong sign.
    EXPECT_EQ(254, ALMemCompare(high, low, 1));
    // The strings differ at the third byte, which lies outside the count of 2.
    EXPECT_EQ(0, ALMemCompare("abc", "abd", 2));
    // A count of 0 compares equal, and null pointers are accepted with it.
    EXPECT_EQ(0, ALMemCompare(nullptr, nullptr, 0));
}

// The size decides whether null is acceptable, for reading and writing alike.
TEST(ALMemValidBlock, NullIsValidOnlyForAnEmptyBlock) {
    char byte = 0;
    EXPECT_TRUE(ALMemValidReadBlock(nullptr, 0));
    EXPECT_TRUE(ALMemValidWriteBlock(nullptr, 0));
    EXPECT_FALSE(ALMemValidReadBlock(nullptr, 1));
    EXPECT_FALSE(ALMemValidWriteBlock(nullptr, 1));
    EXPECT_TRUE(ALMemValidReadBlock(&byte, 1));
    EXPECT_TRUE(ALMemValidWriteBlock(&byte, 1));
}

} // namespace
