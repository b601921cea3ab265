// Tests of where the stage sits in its window and where copied boxes land.

#include "PGStageGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PGStageGeometryTest, TheStageIsCentredWithHalvesRoundedTowardZero) {
    const UUDeltaBase<> stage(537, 980);
    EXPECT_EQ(PGStageGeometry::CenteredStageBox(stage, stage), UUBoxBase<>(0, 0, 537, 980));
    EXPECT_EQ(PGStageGeometry::CenteredStageBox(UUDeltaBase<>(768, 1024), stage),
              UUBoxBase<>(115, 22, 652, 1002));
    // A content smaller than the stage puts the stage's top-left outside it.
    EXPECT_EQ(PGStageGeometry::CenteredStageBox(UUDeltaBase<>(536, 979), stage),
              UUBoxBase<>(0, 0, 537, 980));
    EXPECT_EQ(PGStageGeometry::CenteredStageBox(UUDeltaBase<>(535, 977), stage),
              UUBoxBase<>(-1, -1, 536, 979));
}

TEST(PGStageGeometryTest, CopiedBoxesLandAtTheControlOffsetInAWindowTallerThanTheStage) {
    const UUDeltaBase<> stage(100, 200);
    const UUBoxBase<> control = PGStageGeometry::CenteredStageBox(UUDeltaBase<>(500, 400), stage);
    ASSERT_EQ(control, UUBoxBase<>(200, 100, 300, 300));
    // Top-down: the box's top, not the stage height minus its bottom, decides the row.
    EXPECT_EQ(
        PGStageGeometry::WindowBoxForStageBox(UUBoxBase<>(10, 20, 30, 60), control.GetTopLeft()),
        UUBoxBase<>(210, 120, 230, 160));
    EXPECT_EQ(
        PGStageGeometry::WindowBoxForStageBox(UUBoxBase<>(0, 0, 100, 200), control.GetTopLeft()),
        control);
}

} // namespace
