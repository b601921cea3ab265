// Points, deltas and boxes: containment, Clip and Extend with the cases that matter, the
// stream format of points and boxes in both byte orders, and the integer distance.
#include "UUGeometry.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "UUMemory.h"

// Boxes print as (top, left, bottom, right) in failures.
static std::ostream& operator<<(std::ostream& out, const UUBoxBase<>& b) {
    // The operator is declared in the global namespace beside the box type, where GoogleTest finds
    // it through argument-dependent lookup.
    return out << "(" << b.top << ", " << b.left << ", " << b.bottom << ", " << b.right << ")";
}

namespace {

using Box = UUBoxBase<UUDefaultGeometryTraits>;
using Point = UUPointBase<UUDefaultGeometryTraits>;
using Delta = UUDeltaBase<UUDefaultGeometryTraits>;
using Traits = UUDefaultGeometryTraits;
using Bytes = std::vector<unsigned char>;

// Top and left belong to the box, bottom and right do not. That makes the width right − left, and
// a box with equal top and bottom contains no point, not even its own corner.
TEST(UUBoxBase, ContainsHalfOpen) {
    const Box box(10, 20, 11, 21);
    EXPECT_TRUE(box.Contains(Point(10, 20)));
    EXPECT_FALSE(box.Contains(Point(11, 20)));
    EXPECT_FALSE(box.Contains(Point(10, 21)));
    EXPECT_FALSE(box.Contains(Point(9, 20)));
    EXPECT_FALSE(Box(5, 5, 5, 9).Contains(Point(5, 5)));
    EXPECT_EQ(1, box.GetWidth());
    EXPECT_EQ(1, box.GetHeight());
}

struct BoxCase {
    const char* name;
    Box box;
    Box other;
    Box expected;
};

// Clip takes the larger top and left and the smaller bottom and right. Boxes that only touch give
// an empty result that is not inverted, such as rows 10 to 10, and it keeps its coordinates. With
// a gap, as with left 11 against right 10, the whole box becomes zero.
TEST(UUBoxBase, ClipIntersectsAndZeroesBoxesThatAreApart) {
    const BoxCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {"shared edge keeps its coordinates", {0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
        {"shared side keeps its coordinates", {0, 0, 10, 10}, {0, 10, 10, 20}, {0, 10, 10, 10}},
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}},
        {"apart sideways only", {0, 0, 10, 10}, {0, 11, 10, 20}, {0, 0, 0, 0}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, {-5, -10, 0, -5}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Box box = c.box;
        // Clip changes the box in place and also returns the result, so both are compared.
        EXPECT_EQ(c.expected, box.Clip(c.other));
        EXPECT_EQ(c.expected, box);
    }
}

// A box without width or without height counts as empty wherever it lies. If its corners took
// part, {4, 4, 9, 4} with {1, 1, 2, 2} would grow to {1, 1, 9, 4}.
TEST(UUBoxBase, ExtendUnitesAndIgnoresEmptyBoxes) {
    const BoxCase cases[] = {
        {"empty takes the other", {0, 0, 0, 0}, {5, 5, 6, 6}, {5, 5, 6, 6}},
        {"other empty", {0, 0, 10, 10}, {3, 3, 3, 8}, {0, 0, 10, 10}},
        {"union", {0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}},
        {"zero width somewhere else is empty", {4, 4, 9, 4}, {1, 1, 2, 2}, {1, 1, 2, 2}},
        {"apart", {0, 0, 1, 1}, {-3, 5, -2, 6}, {-3, 0, 1, 6}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Box box = c.box;
        EXPECT_EQ(c.expected, box.Extend(c.other));
    }
}

TEST(UUGeometry, PointsAndDeltasAddVerticalFirst) {
    const Delta stage(537, 980);
    const Point origin(10, 20);
    EXPECT_EQ(Point(547, 1000), origin + stage);
    EXPECT_EQ(stage, (origin + stage) - origin);
    // A box built from a point and a delta reads the delta as its size: bottom 10 + 537 = 547,
    // right 20 + 980 = 1000.
    EXPECT_EQ(Box(10, 20, 547, 1000), Box(origin, stage));
    EXPECT_EQ(stage, Box(origin, stage).GetSize());
    Box box(0, 0, 2, 2);
    EXPECT_EQ(Box(537, 980, 539, 982), box.Offset(stage));
}

TEST(UUDefaultGeometryTraits, PointIsOne32BitValueOnTheStream) {
    // Writes are in the machine's order: v low byte first, then h.
    Bytes block(4);
    UUMemory writer(block.data(), 4);
    const Traits::RawPoint point = {1, 2};
    ASSERT_TRUE(Traits::Write(writer, &point, 1));
    EXPECT_EQ((Bytes{0x01, 0x00, 0x02, 0x00}), block);

    // Each case starts with two bytes that name the order. The point is the single number
    // 0x00020001, with v in the low half and h in the high half, so in big-endian order the h of 2
    // comes before the v of 1.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"little-endian", {0x49, 0x49, 0x01, 0x00, 0x02, 0x00}},
                 {"big-endian", {0x4D, 0x4D, 0x00, 0x02, 0x00, 0x01}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UUReadOnlyMemory reader(c.bytes.data(), int32_t(c.bytes.size()));
        Point read;
        // ReadOrder has to come first: it consumes the two order bytes and settles whether the
        // following reads swap.
        ASSERT_TRUE(reader.ReadOrder());
        ASSERT_TRUE(Traits::Read(reader, &read, 1));
        EXPECT_EQ(Point(1, 2), read);
    }
}

TEST(UUDefaultGeometryTraits, BoxesRoundTripAsPointPairsInBothOrders) {
    // The values include both ends of the 16-bit range and a negative one, so a lost sign or mixed
    // halves would show.
    const Box boxes[2] = {{-1, 2, 300, -32768}, {32767, 0, 5, 6}};
    for (bool swapByHand : {false, true}) {
        SCOPED_TRACE(swapByHand ? "other order" : "machine order");
        // Two bytes for the order and two boxes of eight bytes each.
        Bytes block(18);
        UUMemory stream(block.data(), 18);
        ASSERT_TRUE(stream.WriteOrder());
        ASSERT_TRUE(Traits::Write(stream, boxes, 2));
        if (swapByHand) {
            block[0] = block[1] = 0x4D;
            // Four 32-bit values are swapped, two points for each of the two boxes. Swapping
            // 16-bit halves instead would leave v and h in the wrong order.
            UUReader::SwapBytes(reinterpret_cast<int32_t*>(block.data() + 2), 4);
        }
        // Writing left the position at the end, so it goes back to the order bytes before reading.
        ASSERT_TRUE(stream.DoSetPosition(0, UUSeeker::cFromStart, nullptr));
        Box read[2];
        ASSERT_TRUE(stream.ReadOrder());
        ASSERT_TRUE(Traits::Read(stream, read, 2));
        EXPECT_EQ(boxes[0], read[0]);
        EXPECT_EQ(boxes[1], read[1]);
        // The stream is used up after two boxes. The failing read must leave the box it was given
        // as it was.
        EXPECT_FALSE(Traits::Read(stream, read, 1));
        EXPECT_EQ(boxes[0], read[0]);
    }
}

// Roots are cut down to whole numbers in these cases: (1, 2) gives 2 for 2.24. The result needs 32
// bits, because the distance for −32768 alone is already 32768.
TEST(UUDefaultGeometryTraits, GetDistanceIsTheRootOrOneMore) {
    const struct {
        int16_t dv, dh;
        int32_t expected;
    } cases[] = {{3, 4, 5}, {0, 0, 0},  {-32768, 0, 32768}, {1, 1, 1},
                 {1, 2, 2}, {0, -7, 7}, {-3, -4, 5},        {32767, 32767, 46339}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Traits::GetDistance(c.dv, c.dh)) << c.dv << ", " << c.dh;

    // The uneven steps of 127 and 251 try some 135,000 pairs across the whole range in place of
    // all four billion.
    for (int32_t dv = -32768; dv <= 32767; dv += 127) {
        for (int32_t dh = -32768; dh <= 32767; dh += 251) {
            int64_t s = int64_t(dv) * dv + int64_t(dh) * dh;
            // The floating-point root is only a first guess. The two loops move it until root² ≤ s
            // < (root + 1)², which makes the reference exact.
            int64_t root = int64_t(std::sqrt(double(s)));
            while (root * root > s)
                --root;
            while ((root + 1) * (root + 1) <= s)
                ++root;
            int32_t distance = Traits::GetDistance(int16_t(dv), int16_t(dh));
            ASSERT_TRUE(distance == root || distance == root + 1) << dv << ", " << dh;
        }
    }
    // The one pair whose squares overflow 32 signed bits.
    EXPECT_EQ(46340, Traits::GetDistance(-32768, -32768));
}

// Each part becomes part × length / distance with the fraction dropped: −3 × 7 / 5 = −4.2 gives
// −4, and 4 × 7 / 5 = 5.6 gives 5. A zero vector has no direction and stays zero. A result beyond
// 16 bits is not clamped but wraps, so 100000 comes out as −31072.
TEST(UUDefaultGeometryTraits, SetDistanceScalesTowardZero) {
    const struct {
        int16_t dv, dh;
        int32_t length;
        int16_t ev, eh;
    } cases[] = {{3, 4, 10, 6, 8},
                 {0, 0, 10, 0, 0},
                 {3, 4, 0, 0, 0},
                 {-3, 4, 7, -4, 5},
                 {30000, 0, 100000, 100000 - 65536 * 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dv << ", " << c.dh << " to " << c.length);
        // SetDistance overwrites its arguments, so it works on copies of the constant case.
        int16_t dv = c.dv, dh = c.dh;
        Traits::SetDistance(&dv, &dh, c.length);
        EXPECT_EQ(c.ev, dv);
        EXPECT_EQ(c.eh, dh);
    }
}

} // namespace
