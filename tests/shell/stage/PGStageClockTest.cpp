// Tests of the stage host's time anchors and pause count.

#include "PGStageClock.h"

#include <gtest/gtest.h>

namespace {

TEST(PGStageClockTest, ConvertsBetweenApplicationAndStageTimeThroughTheAnchors) {
    PGStageClock clock;
    // The pair says that application time 5000 is stage time 200. Other times keep their distance
    // from it: 5030 is 30 later, so 230, and 4990 is 10 earlier, so 190.
    clock.Synchronize(5000, 200);
    EXPECT_EQ(clock.ConvertApplicationTimeToStageTime(5030), 230);
    EXPECT_EQ(clock.ConvertStageTimeToApplicationTime(230), 5030);
    EXPECT_EQ(clock.ConvertApplicationTimeToStageTime(4990), 190);
}

TEST(PGStageClockTest, StageTimeNeverRunsBehindTheTaskClock) {
    PGStageClock clock;
    clock.Synchronize(5000, 200);
    // The task clock ran ahead while the application clock stood still.
    EXPECT_EQ(clock.ConvertApplicationTimeToUsefulStageTime(5010, 300), 300);
    // 5100 converts to exactly 300, the task clock's time; from 5101 on the converted time is
    // ahead and is used.
    EXPECT_EQ(clock.ConvertApplicationTimeToUsefulStageTime(5100, 300), 300);
    EXPECT_EQ(clock.ConvertApplicationTimeToUsefulStageTime(5101, 300), 301);
    // An event stamped before the last synchronisation.
    EXPECT_EQ(clock.ConvertApplicationTimeToUsefulStageTime(4000, 200), 200);
}

TEST(PGStageClockTest, ResynchronisingAfterAPauseContinuesFromTheTaskClock) {
    PGStageClock clock;
    clock.Synchronize(1000, 0);
    // A minute of application time passed but only 40 of stage time. The new pair swallows the
    // gap, so 61005 gives 40 + 5 = 45.
    clock.Synchronize(61000, 40);
    EXPECT_EQ(clock.ConvertApplicationTimeToUsefulStageTime(61005, 40), 45);
}

TEST(PGStageClockTest, OnlyTheOuterPauseAndResumeReachTheSound) {
    PGStageClock clock;
    // True only when the count leaves zero or returns to it; the nested pair in between reports
    // false.
    EXPECT_TRUE(clock.IncrementPauseCount());
    EXPECT_FALSE(clock.IncrementPauseCount());
    EXPECT_FALSE(clock.DecrementPauseCount());
    EXPECT_TRUE(clock.DecrementPauseCount());
    EXPECT_EQ(clock.GetPauseCount(), 0);
}

TEST(PGStageClockTest, AnUnmatchedResumeLeavesTheCountAtZero) {
    PGStageClock clock;
    EXPECT_FALSE(clock.DecrementPauseCount());
    EXPECT_EQ(clock.GetPauseCount(), 0);
    // Had the extra resume taken the count to -1, this pause would not count as the outer one.
    EXPECT_TRUE(clock.IncrementPauseCount());
}

} // namespace
