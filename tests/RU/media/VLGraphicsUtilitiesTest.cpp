// Tests of fitting a picture's box into a frame, and of the display's size.
#include "VLGraphicsUtilities.h"

#include <gtest/gtest.h>

#include "DisplayManager.h"

namespace {

// Checks how a source box is fitted and centred in a frame, and how the main display's size is
// answered. Each row gives a source, a frame and whether a source that fits keeps its size; only
// the resulting box is compared, in the order top, left, bottom, right.
struct FitCase {
    const char* name;
    UUBoxBase<> source, frame;
    bool keepSizeWhenItFits;
    UUBoxBase<> expected;
};

class CenteredBounds : public testing::TestWithParam<FitCase> {};

} // namespace

TEST_P(CenteredBounds, FitsAndCentres) {
    const FitCase& c = GetParam();
    UUBoxBase<> box =
        VLGraphicsUtilities::GetNewCenteredBounds(c.source, c.frame, c.keepSizeWhenItFits);
    EXPECT_EQ(c.expected.top, box.top);
    EXPECT_EQ(c.expected.left, box.left);
    EXPECT_EQ(c.expected.bottom, box.bottom);
    EXPECT_EQ(c.expected.right, box.right);
}

// The side that is tightest sets the scale, and halves are cut: 100 by 400 in a frame 80 wide and
// 60 high becomes 15 wide, with (80 - 15) / 2 = 32 to its left. A frame away from the origin moves
// the result with it, 20 + 12 = 32 down, while the source's own position does not matter. An empty
// source gives an empty box at the frame's centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, CenteredBounds,
    testing::Values(
        // 640 x 480 into 100 x 100: 100 wide, 75 high, 12 down.
        FitCase{"LargerIsReduced", {0, 0, 480, 640}, {0, 0, 100, 100}, true, {12, 0, 87, 100}},
        FitCase{"SmallerIsKept", {0, 0, 40, 50}, {0, 0, 100, 100}, true, {30, 25, 70, 75}},
        FitCase{"SmallerIsEnlarged", {0, 0, 40, 50}, {0, 0, 100, 100}, false, {10, 0, 90, 100}},
        // A thumbnail 60 high and 80 wide.
        FitCase{
            "FillsAThumbnailOfItsShape", {0, 0, 240, 320}, {0, 0, 60, 80}, true, {0, 0, 60, 80}},
        FitCase{"KeptInAThumbnail", {0, 0, 40, 40}, {0, 0, 60, 80}, true, {10, 20, 50, 60}},
        FitCase{"TallIntoWide", {0, 0, 400, 100}, {0, 0, 60, 80}, true, {0, 32, 60, 47}},
        FitCase{"WidthsCutTowardZero", {0, 0, 250, 333}, {0, 0, 60, 80}, true, {0, 0, 59, 79}},
        FitCase{"FrameAwayFromTheOrigin",
                {5, 5, 485, 645},
                {20, 30, 120, 130},
                true,
                {32, 30, 107, 130}},
        FitCase{"TallReducedInAnOffsetFrame",
                {0, 0, 200, 100},
                {10, 20, 110, 220},
                true,
                {10, 95, 110, 145}},
        FitCase{"KeptInAnOffsetFrame",
                {5, 5, 25, 45},
                {100, 200, 200, 400},
                true,
                {140, 280, 160, 320}},
        FitCase{"OneSideTooLong", {0, 0, 50, 200}, {0, 0, 100, 100}, true, {37, 0, 62, 100}},
        FitCase{"EmptySource", {0, 0, 0, 50}, {0, 0, 100, 100}, true, {50, 50, 50, 50}}),
    [](const testing::TestParamInfo<FitCase>& row) { return row.param.name; });

TEST(VLDisplayModeUtilities, AnswersTheMainDisplaysHeightAndWidth) {
    // The display's frame is given as width and then height, while the answer is read as v for
    // height and h for width; unequal sides show a swap.
    FakeDisplayBackend display(CGDisplayFrame{0, 0, 1280, 800}, 32);
    ScopedDisplayBackend installed(&display);
    UUDeltaBase<> size = VLDisplayModeUtilities::GetScreenResolution();
    EXPECT_EQ(800, size.v);
    EXPECT_EQ(1280, size.h);
}
