// The shift-register enumeration: every cell but (0, 0) exactly once, for every bit count.

#include "PG2DCoordinateSequence.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs a whole sequence and returns the number of cells it gave. Both sizes must fit in 16 bits,
// as the sequence takes them that way.
int64_t CountVisits(int32_t height, int32_t width) {
    UUDeltaBase<> size(static_cast<int16_t>(height), static_cast<int16_t>(width));
    PG2DCoordinateSequence sequence(size);
    std::vector<uint8_t> seen(size_t(height) * width, 0);
    int64_t visits = 0;
    while (!sequence.IsDone()) {
        UUPointBase<> cell = sequence.GetNextCoordinate();
        EXPECT_TRUE(cell.v >= 0 && cell.v < height && cell.h >= 0 && cell.h < width);
        // Cells are stored row by row, one counter each. The comparison uses the count from before
        // the increment, so a second visit to a cell fails here.
        EXPECT_EQ(seen[size_t(cell.v) * width + cell.h]++, 0);
        ++visits;
    }
    return visits;
}

TEST(PG2DCoordinateSequence, FourByFourGivesTheFifteenCellsBeginningAsSaid) {
    PG2DCoordinateSequence sequence(UUDeltaBase<>(4, 4));
    UUPointBase<> first = sequence.GetNextCoordinate();
    UUPointBase<> second = sequence.GetNextCoordinate();
    EXPECT_EQ(first.v, 1);
    EXPECT_EQ(first.h, 0);
    EXPECT_EQ(second.v, 0);
    EXPECT_EQ(second.h, 3);
    // The grid has 16 cells and (0, 0) is left out, which leaves 15.
    EXPECT_EQ(CountVisits(4, 4), 15);
}

TEST(PG2DCoordinateSequence, VisitsEveryCellButTheOriginForStageSizes) {
    // The grid of 1 by 1 has only the origin, so its sequence must be done from the start with 0
    // visits; 537 by 980 gives 526259.
    const int32_t sizes[][2] = {{537, 980}, {1440, 2560}, {1, 1}, {1, 2}, {3, 7}};
    for (auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        EXPECT_EQ(CountVisits(size[0], size[1]), int64_t(size[0]) * size[1] - 1);
    }
}

// Steps a shift register from 1 until it returns to 1. With n bits there are 2^n - 1 values other
// than zero, and a fitting mask passes through all of them: 7 steps for 3 bits.
TEST(PG2DCoordinateSequence, EveryTapMaskHasTheFullPeriod) {
    for (int32_t bits = 2; bits <= 30; ++bits) {
        SCOPED_TRACE(bits);
        uint32_t taps = coordinateSequenceMasks[bits];
        uint32_t value = 1;
        uint64_t period = 0;
        uint64_t full = (uint64_t(1) << bits) - 1;
        do {
            bool out = value & 1;
            value >>= 1;
            if (out)
                value ^= taps;
            ++period;
        } while (value != 1 && period <= full);
        EXPECT_EQ(period, full);
    }
}

// One zero dimension is enough to leave no cells, whichever of the two it is.
TEST(PG2DCoordinateSequence, GridWithoutCellsIsDoneAtOnce) {
    EXPECT_TRUE(PG2DCoordinateSequence(UUDeltaBase<>(0, 5)).IsDone());
    EXPECT_TRUE(PG2DCoordinateSequence(UUDeltaBase<>(5, 0)).IsDone());
}

TEST(PG2DCoordinateSequence, MsbCountsSignificantBits) {
    EXPECT_EQ(PG2DCoordinateSequence::GetMsb(1), 1);
    // 480 lies between 256 and 511, so it needs 9 bits. Zero and negative values count as 0 bits.
    EXPECT_EQ(PG2DCoordinateSequence::GetMsb(480), 9);
    EXPECT_EQ(PG2DCoordinateSequence::GetMsb(0), 0);
    EXPECT_EQ(PG2DCoordinateSequence::GetMsb(-3), 0);
}

} // namespace
