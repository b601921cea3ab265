// The region against a 64 by 64 bitmap of what was added, on seeded random box sequences:
// it covers at least what was added and never strays beyond it, its boxes stay disjoint
// and at most ten, and none touch after OptimizeForDrawing; then its queries against the
// bitmap, and the listed cases of adding, merging and optimizing.
#include "MMRegion.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

using Box = UUBoxBase<>;

static std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.top << ", " << b.left << ", " << b.bottom << ", " << b.right << ")";
}

namespace {

// A row of the field is held in one uint64_t, so the side can't exceed 64 without another row
// type.
constexpr int cSide = 64;

// The points of the 64 by 64 field that a set of boxes covers, one 64-bit word a row.
class Coverage {
public:
    static Coverage Of(const MMRegion& region) {
        Coverage coverage;
        for (int32_t i = 0; i < region.GetCount(); ++i)
            coverage.Paint(region.GetBox(i));
        return coverage;
    }
    static Coverage Of(const Box& box) {
        Coverage coverage;
        coverage.Paint(box);
        return coverage;
    }

    // Clips the box to the field. An empty or inverted box paints nothing: either left reaches
    // right or the loop over the rows doesn't run.
    void Paint(const Box& box) {
        int left = std::max<int>(box.left, 0);
        int right = std::min<int>(box.right, cSide);
        if (left >= right)
            return;
        for (int v = std::max<int>(box.top, 0); v < std::min<int>(box.bottom, cSide); ++v)
            mRows[size_t(v)] |= Columns(left, right);
    }
    bool Has(int v, int h) const { return (mRows[size_t(v)] >> h) & 1; }
    bool Covers(const Coverage& other) const {
        for (int v = 0; v < cSide; ++v) {
            if (other.mRows[size_t(v)] & ~mRows[size_t(v)])
                return false;
        }
        return true;
    }
    bool IsEmpty() const { return Count() == 0; }
    int64_t Count() const {
        int64_t count = 0;
        for (uint64_t row : mRows)
            count += std::bitset<cSide>(row).count();
        return count;
    }
    Coverage operator&(const Coverage& other) const {
        Coverage result;
        for (int v = 0; v < cSide; ++v)
            result.mRows[size_t(v)] = mRows[size_t(v)] & other.mRows[size_t(v)];
        return result;
    }
    Coverage operator|(const Coverage& other) const {
        Coverage result;
        for (int v = 0; v < cSide; ++v)
            result.mRows[size_t(v)] = mRows[size_t(v)] | other.mRows[size_t(v)];
        return result;
    }
    bool operator==(const Coverage& other) const { return mRows == other.mRows; }

    // The bounding box of the points covered; all zeros when none is.
    Box Bounds() const {
        // Each covered point enters as a box one row high and one column wide, so the bottom and
        // right edges come out one past the last point, as in the boxes of a region.
        Box bounds;
        for (int v = 0; v < cSide; ++v) {
            for (int h = 0; h < cSide; ++h) {
                if (Has(v, h))
                    bounds.Extend(Box(int16_t(v), int16_t(h), int16_t(v + 1), int16_t(h + 1)));
            }
        }
        return bounds;
    }
    bool LiesWithin(const Box& box) const { return Of(box).Covers(*this); }

private:
    Coverage() = default;
    // The bits of columns left to right - 1.
    static uint64_t Columns(int left, int right) {
        // Shifting a 64-bit value by 64 is undefined, so a box reaching the right edge takes all
        // ones instead. For columns 2 to 4, left is 2 and right 5: 31 & ~3 = 28, bits 2, 3 and 4.
        uint64_t upToRight = right == cSide ? ~uint64_t(0) : (uint64_t(1) << right) - 1;
        return upToRight & ~((uint64_t(1) << left) - 1);
    }

    // Bit h of word v stands for the point in row v, column h.
    std::array<uint64_t, cSide> mRows{};
};

std::string Describe(const MMRegion& region) {
    std::ostringstream out;
    out << region.GetCount() << " boxes:";
    for (int32_t i = 0; i < region.GetCount(); ++i)
        out << " " << region.GetBox(i);
    return out.str();
}

// Right and bottom edges are exclusive, so boxes that meet at an edge, such as columns 0 to 10 and
// 10 to 20, don't overlap. Both boxes need an area for the answer to mean shared points.
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The same test with equality allowed, so that sharing an edge or just a corner counts as well.
bool Touch(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

testing::AssertionResult IsWellFormed(const MMRegion& region) {
    if (region.GetCount() < 0 || region.GetCount() > MMRegion::cMaxBoxes)
        return testing::AssertionFailure() << Describe(region);
    for (int32_t i = 0; i < region.GetCount(); ++i) {
        if (!region.GetBox(i).HasArea())
            return testing::AssertionFailure() << "box " << i << " empty in " << Describe(region);
        for (int32_t j = 0; j < i; ++j) {
            if (Overlap(region.GetBox(i), region.GetBox(j)))
                return testing::AssertionFailure()
                       << "boxes " << j << " and " << i << " overlap in " << Describe(region);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult NoneTouch(const MMRegion& region) {
    for (int32_t i = 0; i < region.GetCount(); ++i) {
        for (int32_t j = 0; j < i; ++j) {
            if (Touch(region.GetBox(i), region.GetBox(j)))
                return testing::AssertionFailure()
                       << "boxes " << j << " and " << i << " touch in " << Describe(region);
        }
    }
    return testing::AssertionSuccess();
}

// Boxes of every shape within the field: small, large, thin bands and, now and then, an
// empty or inverted one. On a grid the coordinates are multiples of 8, so that edges and
// corners meet exactly.
class BoxSource {
public:
    BoxSource(uint32_t seed, bool onGrid) : mRandom(seed), mOnGrid(onGrid) {}

    // Both ends are included. Each call advances the generator, so adding or reordering draws
    // changes the boxes that a seed gives.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }

    Box Next() {
        // Of the ten kinds, 0 gives a degenerate box, 1 to 4 small ones up to 12 by 12, 5 and 6 up
        // to 40 by 40, 7 and 8 bands with limits of 4 high and 64 wide. Kind 9 swaps those two
        // limits for an upright band.
        int kind = Pick(0, 9);
        if (kind == 0)
            return Degenerate();
        int maxHeight = kind <= 4 ? 12 : (kind <= 6 ? 40 : 4);
        int maxWidth = kind <= 4 ? 12 : (kind <= 6 ? 40 : 64);
        if (kind == 9)
            std::swap(maxHeight, maxWidth);
        int top = Coordinate(0, cSide - 1);
        int left = Coordinate(0, cSide - 1);
        // Cut at the field's edge: without this, Coverage would clip points that the region keeps,
        // and areas and bounds would disagree.
        int bottom = std::min(cSide, top + Extent(maxHeight));
        int right = std::min(cSide, left + Extent(maxWidth));
        return Box(int16_t(top), int16_t(left), int16_t(bottom), int16_t(right));
    }

private:
    int Coordinate(int low, int high) {
        int value = Pick(low, high);
        // Rounds down, so 63 becomes 56 and a box of the least extent, 8, still fits the field.
        return mOnGrid ? value / 8 * 8 : value;
    }
    // At least one grid step even for limits below 8: a limit of 4 gives 8, a limit of 40 gives 8
    // to 40.
    int Extent(int max) { return mOnGrid ? 8 * Pick(1, std::max(1, max / 8)) : Pick(1, max); }
    Box Degenerate() {
        int16_t a = int16_t(Pick(0, cSide));
        int16_t b = int16_t(Pick(0, cSide));
        // About half are flat, with top equal to bottom; the others take the larger value as top,
        // and their left and right may be inverted too. Neither kind has an area.
        return Pick(0, 1) ? Box(a, a, a, b) : Box(std::max(a, b), a, std::min(a, b), b);
    }

    std::mt19937 mRandom;
    bool mOnGrid;
};

struct Built {
    MMRegion region;
    // Coverage has no public constructor, so the empty start is made from a box without area.
    Coverage added = Coverage::Of(Box());
    Box bounds; // of the boxes with area that were added
    std::vector<Box> boxes;
};

// Adds the source's next boxes one by one, checking the region after each.
Built BuildChecked(BoxSource& source, int length) {
    Built built;
    for (int n = 0; n < length; ++n) {
        Box box = source.Next();
        built.region.Union(box);
        built.added.Paint(box);
        // A flat or inverted box adds no points and must not widen the bounds that the region is
        // held to.
        if (box.HasArea())
            built.bounds.Extend(box);
        built.boxes.push_back(box);
        SCOPED_TRACE(testing::Message() << "after adding " << box);
        EXPECT_TRUE(IsWellFormed(built.region));
        Coverage held = Coverage::Of(built.region);
        // The region may cover more than was added, because boxes are merged once the limit is
        // reached; the bitmap gives the lower bound and the bounding box the upper.
        EXPECT_TRUE(held.Covers(built.added)) << Describe(built.region);
        EXPECT_TRUE(held.LiesWithin(built.bounds)) << Describe(built.region);
    }
    return built;
}

Built BuildRandom(uint32_t seed, int maxLength) {
    // Even seeds place the boxes on the grid, odd ones anywhere. The length is drawn from the same
    // source before the first box, so seed and maxLength together fix the whole sequence.
    BoxSource source(seed, seed % 2 == 0);
    return BuildChecked(source, source.Pick(1, maxLength));
}

TEST(MMRegionOracle, RandomUnionsCoverWhatWasAddedInAtMostTenDisjointBoxes) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Built built = BuildRandom(seed, 40);
        // This includes boxes without area, which a region contains whatever it holds.
        for (const Box& box : built.boxes)
            EXPECT_TRUE(built.region.Contains(box)) << box << " in " << Describe(built.region);
        if (HasFailure())
            return;
    }
}

TEST(MMRegionOracle, OptimizeForDrawingLeavesNoBoxesTouchingAndLosesNothing) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Built built = BuildRandom(seed, 40);
        // Merging may add points but may not lose those held, so the comparison is with the region
        // before the call and with the bounds of what was added.
        Coverage before = Coverage::Of(built.region);
        built.region.OptimizeForDrawing();
        EXPECT_TRUE(IsWellFormed(built.region));
        EXPECT_TRUE(NoneTouch(built.region));
        Coverage after = Coverage::Of(built.region);
        EXPECT_TRUE(after.Covers(before)) << Describe(built.region);
        EXPECT_TRUE(after.LiesWithin(built.bounds)) << Describe(built.region);
        if (HasFailure())
            return;
    }
}

TEST(MMRegionOracle, TwoBoxesAreHeldExactly) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        BoxSource source(seed, seed % 2 == 0);
        Built built = BuildChecked(source, 2);
        // Equality, not just covering: one box and at most four pieces of the other around it make
        // five disjoint boxes, well below the limit, so nothing has to be merged.
        EXPECT_TRUE(Coverage::Of(built.region) == built.added) << Describe(built.region);
        if (HasFailure())
            return;
    }
}

TEST(MMRegionOracle, QueriesAnswerForTheCoveredPoints) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const MMRegion region = BuildRandom(seed, 25).region;
        const MMRegion other = BuildRandom(seed + 1000, 8).region;
        const Coverage held = Coverage::Of(region);
        const Coverage otherHeld = Coverage::Of(other);
        EXPECT_EQ(held.Count(), region.GetArea());
        EXPECT_EQ(held.Bounds(), region.GetBounds());
        EXPECT_EQ(!(held & otherHeld).IsEmpty(), region.Intersects(other));
        EXPECT_EQ(held.Covers(otherHeld), region.Contains(other));
        // The wrong answers among the 64 * 64 points are counted, so a fault gives one failure
        // rather than thousands.
        int pointsAnsweredWrongly = 0;
        for (int v = 0; v < cSide; ++v) {
            for (int h = 0; h < cSide; ++h) {
                UUPointBase<> point{int16_t(v), int16_t(h)};
                pointsAnsweredWrongly += held.Has(v, h) != region.Contains(point);
            }
        }
        EXPECT_EQ(0, pointsAnsweredWrongly);
        // Grid queries come for seeds divisible by 3 while grid regions come for even ones, so the
        // two are met in all four combinations.
        BoxSource queries(seed + 2000, seed % 3 == 0);
        for (int n = 0; n < 40; ++n) {
            Box box = queries.Next();
            Coverage inside = Coverage::Of(box);
            SCOPED_TRACE(testing::Message() << "query " << box);
            // A query box without area has an empty bitmap, so the expected answers are contained
            // and not intersecting.
            EXPECT_EQ(held.Covers(inside), region.Contains(box));
            EXPECT_EQ(!(held & inside).IsEmpty(), region.Intersects(box));
        }
        if (HasFailure())
            return;
    }
}

TEST(MMRegionOracle, ClipIntersectAndUnionOfRegionsCoverTheirResultAndStayWithinIt) {
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const MMRegion a = BuildRandom(seed, 25).region;
        const MMRegion b = BuildRandom(seed + 1000, 25).region;
        const Box box = BoxSource(seed + 2000, false).Next();
        struct Expectation {
            const char* name;
            MMRegion result;
            Coverage exact;
        };
        // The exact bitmap is taken from the operands before the operation. A result may cover
        // more, since it is limited to ten boxes, but must stay within the bounding box of the
        // exact points.
        Expectation clipped{"clip", a, Coverage::Of(a) & Coverage::Of(box)};
        clipped.result.Clip(box);
        Expectation intersected{"intersect", a, Coverage::Of(a) & Coverage::Of(b)};
        intersected.result.Intersect(b);
        Expectation united{"union", a, Coverage::Of(a) | Coverage::Of(b)};
        united.result.Union(b);
        Expectation self{"intersect with itself", a, Coverage::Of(a)};
        // The argument is the very object being changed, so Intersect must not read boxes that it
        // has already overwritten.
        self.result.Intersect(self.result);
        for (const Expectation& expectation : {clipped, intersected, united, self}) {
            SCOPED_TRACE(expectation.name);
            Coverage result = Coverage::Of(expectation.result);
            EXPECT_TRUE(IsWellFormed(expectation.result));
            EXPECT_TRUE(result.Covers(expectation.exact)) << Describe(expectation.result);
            EXPECT_TRUE(result.LiesWithin(expectation.exact.Bounds()))
                << Describe(expectation.result);
        }
        if (HasFailure())
            return;
    }
}

// Puts the boxes in order of top, left, bottom and right, because the order within a region is not
// part of what the cases fix.
std::vector<std::tuple<int, int, int, int>> Sorted(const MMRegion& region) {
    std::vector<std::tuple<int, int, int, int>> boxes;
    for (int32_t i = 0; i < region.GetCount(); ++i) {
        const Box& b = region.GetBox(i);
        boxes.emplace_back(b.top, b.left, b.bottom, b.right);
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

std::vector<std::tuple<int, int, int, int>> Sorted(const std::vector<Box>& list) {
    std::vector<std::tuple<int, int, int, int>> boxes;
    for (const Box& b : list)
        boxes.emplace_back(b.top, b.left, b.bottom, b.right);
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

struct AddCase {
    const char* name;
    std::vector<Box> added;
    std::vector<Box> expected;
    bool optimized; // OptimizeForDrawing runs before the comparison
};

TEST(MMRegionAdding, ListedCasesGiveTheirBoxes) {
    // In the crossing cases the box added later stays whole and the earlier one is cut around it.
    // The corner overlap comes out as bands of rows instead: 50 + 75 + 50 = 175, which is 100 +
    // 100 less the shared 25.
    const AddCase cases[] = {
        {"empty box", {{5, 5, 5, 10}}, {}, false},
        {"inverted box", {{10, 0, 0, 10}, {0, 10, 10, 0}}, {}, false},
        {"empty and inverted beside a box",
         {{0, 0, 10, 10}, {3, 3, 3, 8}, {8, 2, 4, 6}},
         {{0, 0, 10, 10}},
         false},
        {"box inside a box", {{0, 0, 20, 20}, {5, 5, 10, 10}}, {{0, 0, 20, 20}}, false},
        {"equal boxes", {{0, 0, 20, 20}, {0, 0, 20, 20}}, {{0, 0, 20, 20}}, false},
        {"box covering boxes",
         {{2, 2, 4, 4}, {30, 30, 32, 32}, {5, 0, 8, 3}, {0, 0, 10, 10}},
         {{0, 0, 10, 10}, {30, 30, 32, 32}},
         false},
        {"boxes side by side", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}, false},
        {"boxes stacked", {{10, 0, 20, 10}, {0, 0, 10, 10}}, {{0, 0, 20, 10}}, false},
        {"boxes sharing a corner",
         {{0, 0, 10, 10}, {10, 10, 20, 20}},
         {{0, 0, 10, 10}, {10, 10, 20, 20}},
         false},
        {"horizontal band crossed",
         {{10, 0, 20, 30}, {0, 10, 30, 20}},
         {{0, 10, 30, 20}, {10, 0, 20, 10}, {10, 20, 20, 30}},
         false},
        {"vertical band crossed",
         {{0, 10, 30, 20}, {10, 0, 20, 30}},
         {{10, 0, 20, 30}, {0, 10, 10, 20}, {20, 10, 30, 20}},
         false},
        {"corner overlap held exactly",
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         {{0, 0, 5, 10}, {5, 0, 10, 15}, {10, 5, 15, 15}},
         false},
        {"boxes sharing a corner, optimized",
         {{0, 0, 10, 10}, {10, 10, 20, 20}},
         {{0, 0, 20, 20}},
         true},
        {"apart boxes, optimized",
         {{0, 0, 10, 10}, {0, 11, 10, 20}},
         {{0, 0, 10, 10}, {0, 11, 10, 20}},
         true},
        {"merged box swallows a third, optimized",
         {{0, 0, 10, 10}, {10, 10, 20, 20}, {0, 15, 5, 20}, {40, 40, 41, 41}},
         {{0, 0, 20, 20}, {40, 40, 41, 41}},
         true},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        MMRegion region;
        for (const Box& box : c.added)
            region.Union(box);
        // Optimizing merges boxes that touch, even at a corner, into their bounding box, so (0, 0,
        // 10, 10) and (10, 10, 20, 20) give (0, 0, 20, 20); a gap of one column keeps boxes apart.
        if (c.optimized)
            region.OptimizeForDrawing();
        EXPECT_EQ(Sorted(c.expected), Sorted(region)) << Describe(region);
    }
}

TEST(MMRegionAdding, AnEleventhBoxMergesWithTheBoxThatAddsLeastUncoveredArea) {
    MMRegion region;
    std::vector<Box> added;
    // Ten boxes of 2 by 2 at columns 0, 6, 12 and so on up to 54 fill the region, with 4 free
    // columns between neighbours.
    for (int16_t k = 0; k < 10; ++k)
        added.push_back(Box(0, int16_t(6 * k), 2, int16_t(6 * k + 2)));
    // Nearer to the second box (a gap of 1 column) than to the first (a gap of 2).
    added.push_back(Box(0, 4, 2, 5));
    for (const Box& box : added)
        region.Union(box);

    EXPECT_EQ(10, region.GetCount());
    EXPECT_TRUE(region.Contains(Box(0, 4, 2, 8))) << Describe(region);
    EXPECT_FALSE(region.Contains(UUPointBase<>(0, 3)));
    // The ten boxes cover 4 each. The new box adds 2 and the gap at column 5 another 2, making 44;
    // merging with the first box would have filled 4 in the gap and given 46.
    EXPECT_EQ(10 * 4 + 2 + 2, region.GetArea());
    for (const Box& box : added)
        EXPECT_TRUE(region.Contains(box)) << box;
}

TEST(MMRegionAdding, ConstructionAndAssignmentFromABoxStartAfresh) {
    MMRegion region(Box(0, 0, 10, 10));
    EXPECT_EQ(1, region.GetCount());
    region = Box(20, 20, 30, 40);
    EXPECT_EQ(Sorted(std::vector<Box>{{20, 20, 30, 40}}), Sorted(region));
    region = Box(5, 5, 5, 9);
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_TRUE(MMRegion(Box(9, 0, 1, 3)).IsEmpty());
}

TEST(MMRegionQueries, EmptyRegion) {
    MMRegion region;
    EXPECT_TRUE(region.Contains(Box(3, 3, 3, 9)));
    EXPECT_TRUE(region.Contains(Box()));
    EXPECT_FALSE(region.Contains(Box(0, 0, 1, 1)));
    EXPECT_TRUE(region.Contains(MMRegion()));
    EXPECT_FALSE(region.Intersects(MMRegion(Box(0, 0, 5, 5))));
    EXPECT_FALSE(MMRegion(Box(0, 0, 5, 5)).Intersects(region));
    EXPECT_EQ(Box(), region.GetBounds());
    EXPECT_EQ(0, region.GetArea());
}

TEST(MMRegionQueries, BoxesSharingOnlyAnEdgeDoNotIntersect) {
    MMRegion region(Box(0, 0, 10, 10));
    EXPECT_FALSE(region.Intersects(Box(0, 10, 10, 20)));
    EXPECT_FALSE(region.Intersects(Box(10, 0, 20, 10)));
    EXPECT_FALSE(region.Intersects(Box(10, 10, 20, 20)));
    // One shared point, row 9 and column 9, is enough.
    EXPECT_TRUE(region.Intersects(Box(9, 9, 20, 20)));
    EXPECT_FALSE(region.Intersects(Box(5, 2, 5, 8))) << "flat box inside";
    EXPECT_FALSE(region.Intersects(Box(8, 2, 2, 8))) << "inverted box inside";
    EXPECT_FALSE(region.Intersects(MMRegion(Box(0, 10, 10, 20))));
}

TEST(MMRegionQueries, BoxesWiderThanHalfTheCoordinateRangeCountEveryPoint) {
    MMRegion region(Box(0, -20000, 2, 20000));
    // The width of 40000 doesn't fit int16_t, so the difference of the edges has to be taken in a
    // wider type: 2 * 40000 = 80000.
    EXPECT_EQ(80000, region.GetArea());
    EXPECT_TRUE(region.Contains(Box(0, -20000, 2, 20000)));
    EXPECT_FALSE(region.Contains(Box(0, -20000, 3, 20000)));
    MMRegion whole(Box(-32768, -32768, 32767, 32767));
    // 65535 * 65535 is 4294836225, more than a signed 32-bit integer holds, hence the 64-bit
    // product.
    EXPECT_EQ(int64_t(65535) * 65535, whole.GetArea());
    EXPECT_TRUE(whole.Contains(Box(-32768, -32768, 32767, 32767)));
}

TEST(MMRegionChanges, OffsetMovesEveryBox) {
    MMRegion region;
    region.Union(Box(0, 0, 10, 10));
    region.Union(Box(20, 20, 30, 30));
    // The vertical move comes first: rows go up by 5, columns down by 3, and a box may get a
    // negative left edge.
    region.Offset(UUDeltaBase<>(5, -3));
    EXPECT_EQ(Sorted(std::vector<Box>{{5, -3, 15, 7}, {25, 17, 35, 27}}), Sorted(region));
}

TEST(MMRegionChanges, ClearEmptiesAndCopiesAreIndependent) {
    MMRegion region(Box(0, 0, 10, 10));
    MMRegion copy = region;
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(1, copy.GetCount());
    EXPECT_EQ(Box(0, 0, 10, 10), copy.GetBox(0));
}

} // namespace
