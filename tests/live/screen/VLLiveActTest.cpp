// The live act: the screen copied around the camera's preview box, and its state sets.
#include "VLLiveAct.h"

#include <gtest/gtest.h>

#include "LiveMachine.h"
#include "LiveScreenRig.h"
#include "VLLiveScene.h"

namespace {

using Box = UUBoxBase<>;

// Sizes and boxes put the vertical value first: the screen is 537 high and 980 wide, and the
// preview is 480 high and 640 wide.
const UUDeltaBase<> cScreen(537, 980);
const Box cPreview(40, 100, 520, 740);

// The covered box is empty by default, in which case nothing inside the preview may be copied.
struct RegionCase {
    const char* name;
    std::vector<Box> dirty;
    Box preview;
    std::vector<Box> copied; // empty: the dirty region as it was
    Box covered = Box();     // the part the preview leaves out
};

TEST(VLLiveActTest, CopiesAroundThePreviewBoxWhenTouched) {
    // The screen minus the preview, as four strips: full width above (0 to 40) and below (520 to
    // 537), and between them the left (0 to 100) and right (740 to 980) sides.
    const std::vector<Box> around = {
        {0, 0, 40, 980}, {40, 0, 520, 100}, {40, 740, 520, 980}, {520, 0, 537, 980}};
    // Sharing only an edge is not touching: a box ending at 40 or starting at 740 leaves the dirty
    // region as it was. With the preview in the top left corner, the strips above and left vanish
    // and two remain. In the last row the covered box (30, 90, 500, 300) is cut to the preview,
    // which adds (40, 100, 500, 300).
    const RegionCase cases[] = {
        {"above the box", {{0, 0, 40, 980}}, cPreview, {}},
        {"beside and below", {{100, 740, 200, 800}, {520, 0, 537, 50}}, cPreview, {}},
        {"inside the box", {{100, 200, 120, 300}}, cPreview, around},
        {"overlapping an edge", {{30, 90, 50, 110}}, cPreview, around},
        {"one of several boxes", {{0, 0, 10, 10}, {500, 700, 530, 760}}, cPreview, around},
        {"a box at the top left corner",
         {{0, 0, 10, 10}},
         Box(0, 0, 480, 640),
         {{0, 640, 480, 980}, {480, 0, 537, 980}}},
        {"a covered part inside the box is copied too",
         {{100, 200, 120, 300}},
         cPreview,
         {{0, 0, 40, 980},
          {40, 0, 520, 100},
          {40, 740, 520, 980},
          {520, 0, 537, 980},
          {40, 100, 500, 300}},
         Box(30, 90, 500, 300)},
    };
    for (const RegionCase& row : cases) {
        SCOPED_TRACE(row.name);
        MMRegion dirty;
        for (const Box& box : row.dirty)
            dirty.Union(box);
        MMRegion copied = VLLiveAct::RegionAroundPreview(dirty, row.preview, cScreen, row.covered);
        MMRegion expected;
        for (const Box& box : row.copied.empty() ? row.dirty : row.copied)
            expected.Union(box);
        // Containing each other both ways means the two regions are equal, however each is divided
        // into boxes.
        EXPECT_TRUE(copied.Contains(expected));
        EXPECT_TRUE(expected.Contains(copied));
        // Skipped when a part is covered, since that part lies inside the preview and is meant to
        // be copied.
        if (!row.copied.empty() && row.covered.IsEmpty()) {
            EXPECT_FALSE(copied.Intersects(row.preview));
        }
    }
}

class LiveActFixture : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can use act and
        // scene without checking them.
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
        act = rig.Start();
        ASSERT_NE(nullptr, act);
        scene = act->GetScene();
    }
    // Changes state at once, without a stage pass. Events still queued are dropped first, so that
    // none left from the previous state can reach the new one. The assertion ends only this
    // helper, not the calling test.
    void GoTo(VLStateEnum key) {
        act->GetEventQueue()->Clear();
        act->GetStateManager()->SetNextState(act->GetState(key));
        act->GetStateManager()->ProcessStateChange();
        ASSERT_EQ(key, CurrentKey(act));
    }

    // The act and scene pointers below are borrowed, and are good only while this rig lives.
    LiveScreenRig rig;
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;
};

TEST_F(LiveActFixture, HoldsEachStateInItsSets) {
    // States 0, 1 and 11 are in no set, and 12 is in both the still and the viewer sets. A state
    // belongs to at most one of the three mode sets.
    struct Row {
        VLStateEnum key;
        bool still, video, timeLapse, viewer;
    } rows[] = {
        {0, 0, 0, 0, 0},  {1, 0, 0, 0, 0},  {2, 1, 0, 0, 0},  {3, 1, 0, 0, 0}, {4, 1, 0, 0, 1},
        {5, 0, 1, 0, 0},  {6, 0, 1, 0, 0},  {7, 0, 1, 0, 1},  {8, 0, 0, 1, 0}, {9, 0, 0, 1, 0},
        {10, 0, 0, 1, 1}, {11, 0, 0, 0, 0}, {12, 1, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.key);
        RUState* state = act->GetState(row.key);
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(row.still, act->GetStillModeSet()->Contains(state));
        EXPECT_EQ(row.video, act->GetVideoModeSet()->Contains(state));
        EXPECT_EQ(row.timeLapse, act->GetTimeLapseModeSet()->Contains(state));
        EXPECT_EQ(row.viewer, act->GetViewerEnabledSet()->Contains(state));
    }
    // Keys run from 0 to 12, so 13 is the first one past the end and must give null rather than a
    // state.
    EXPECT_EQ(nullptr, act->GetState(13));
    RUStateManager* manager = act->GetStateManager();
    // Holding the right states is not enough: the manager must also know the sets, or changing
    // state would not enter and leave them.
    EXPECT_TRUE(manager->HasStateSet(act->GetStillModeSet()));
    EXPECT_TRUE(manager->HasStateSet(act->GetVideoModeSet()));
    EXPECT_TRUE(manager->HasStateSet(act->GetTimeLapseModeSet()));
    EXPECT_TRUE(manager->HasStateSet(act->GetViewerEnabledSet()));
}

// The mode sets activate their library on entering and deactivate it on leaving: full screen
// (in no set) leaves the still library; the full-screen still picture enters it again, and
// going back to waiting keeps it.
TEST_F(LiveActFixture, ModeSetsFollowTheStates) {
    // Each row is a change from the row before, so the order matters. From 12 to 2 stays within
    // the still set, while from 5 to 10 goes straight from video to time lapse and must switch
    // both libraries in one change.
    struct Row {
        VLStateEnum key;
        bool still, video, timeLapse;
    } rows[] = {
        {2, 1, 0, 0}, {11, 0, 0, 0}, {12, 1, 0, 0}, {2, 1, 0, 0},
        {5, 0, 1, 0}, {11, 0, 0, 0}, {5, 0, 1, 0},  {10, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.key);
        GoTo(row.key);
        EXPECT_EQ(row.still, scene->mStillImageLibrary->IsActive());
        EXPECT_EQ(row.video, scene->mVideoLibrary->IsActive());
        EXPECT_EQ(row.timeLapse, scene->mTimeLapseLibrary->IsActive());
    }
}

} // namespace
