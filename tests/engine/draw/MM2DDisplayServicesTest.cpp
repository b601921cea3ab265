// The drawing state through every operation from every state, and a host asked to copy a
// region's boxes to the screen.
#include "MM2DDisplayServices.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "MMRegion.h"
#include "RecordingDisplayServices.h"

namespace {

using State = MM2DDisplayServices::DrawingStateEnum;

// The numeric value goes into the failure trace, so the order matters when reading one: "by
// operation 2" is UpdateScreen.
enum class Operation { BeginDrawing, EndDrawing, UpdateScreen, UpdateEntireScreen };

void Apply(MM2DDisplayServices& services, Operation operation) {
    switch (operation) {
    case Operation::BeginDrawing:
        services.BeginDrawing();
        break;
    case Operation::EndDrawing:
        services.EndDrawing();
        break;
    case Operation::UpdateScreen:
        // The region holds one real box, so the state change is tested for an update that has
        // something to copy. The empty region has its own check further down.
        services.UpdateScreen(MMRegion(UUBoxBase<>(0, 0, 10, 10)));
        break;
    case Operation::UpdateEntireScreen:
        services.UpdateEntireScreen(nullptr);
        break;
    }
}

// Brings fresh display services into the state by the engine's own order of calls.
void Reach(MM2DDisplayServices& services, State state) {
    // cDrawnNotShown needs both calls, since the two conditions are tested in turn and not as
    // alternatives. cIdle needs none, as new services start idle.
    if (state != MM2DDisplayServices::cIdle)
        services.BeginDrawing();
    if (state == MM2DDisplayServices::cDrawnNotShown)
        services.EndDrawing();
}

TEST(MM2DDisplayServices, DrawingStateFollowsItsTable) {
    using S = MM2DDisplayServices;
    struct Row {
        State from;
        Operation operation;
        State to;
    };
    // Three states times four operations give twelve rows, so a new state or operation needs its
    // own rows here. In each row the result depends on the operation alone: EndDrawing gives
    // cDrawnNotShown even from cIdle, and an update gives cIdle even in the middle of a drawing.
    const Row rows[] = {
        {S::cIdle, Operation::BeginDrawing, S::cDrawing},
        {S::cIdle, Operation::EndDrawing, S::cDrawnNotShown},
        {S::cIdle, Operation::UpdateScreen, S::cIdle},
        {S::cIdle, Operation::UpdateEntireScreen, S::cIdle},
        {S::cDrawing, Operation::BeginDrawing, S::cDrawing},
        {S::cDrawing, Operation::EndDrawing, S::cDrawnNotShown},
        {S::cDrawing, Operation::UpdateScreen, S::cIdle},
        {S::cDrawing, Operation::UpdateEntireScreen, S::cIdle},
        {S::cDrawnNotShown, Operation::BeginDrawing, S::cDrawing},
        {S::cDrawnNotShown, Operation::EndDrawing, S::cDrawnNotShown},
        {S::cDrawnNotShown, Operation::UpdateScreen, S::cIdle},
        {S::cDrawnNotShown, Operation::UpdateEntireScreen, S::cIdle},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "from " << row.from << " by operation " << int(row.operation));
        RecordingDisplayServices services;
        Reach(services, row.from);
        // Confirms the starting state first, since otherwise a wrong start could look like a wrong
        // transition. A failure here ends the whole test, not just the row.
        ASSERT_EQ(row.from, services.GetDrawingState());
        Apply(services, row.operation);
        EXPECT_EQ(row.to, services.GetDrawingState());
    }
}

TEST(MM2DDisplayServices, DrawnStateLastsUntilTheScreenUpdate) {
    RecordingDisplayServices services;
    EXPECT_EQ(MM2DDisplayServices::cIdle, services.GetDrawingState());
    services.BeginDrawing();
    // Asking for the renderer or the font support, during the drawing or after it, must not move
    // the state.
    services.GetRenderer();
    services.GetFontSupport();
    services.EndDrawing();
    services.GetFontSupport();
    EXPECT_EQ(MM2DDisplayServices::cDrawnNotShown, services.GetDrawingState());
    EXPECT_EQ(0, services.GetScreenUpdates());
    services.UpdateEntireScreen(nullptr);
    EXPECT_EQ(MM2DDisplayServices::cIdle, services.GetDrawingState());
    EXPECT_EQ(1, services.GetEntireScreenUpdates());
    EXPECT_EQ(nullptr, services.GetLastTransition());
    EXPECT_TRUE(services.GetCopiedBoxes().empty());
}

// Puts the boxes into one fixed order so that two lists compare equal whatever order the region
// hands them out in. Duplicates are kept, so a box copied twice would still show.
std::vector<std::tuple<int, int, int, int>> Sorted(const std::vector<UUBoxBase<>>& list) {
    std::vector<std::tuple<int, int, int, int>> boxes;
    for (const UUBoxBase<>& b : list)
        boxes.emplace_back(b.top, b.left, b.bottom, b.right);
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

TEST(MM2DDisplayServices, UpdateScreenHasTheHostCopyExactlyTheRegionsBoxes) {
    // The boxes neither overlap nor touch, so the region has nothing to merge and must keep three.
    // The last is one pixel wide and ends at 537, the height of the screen.
    const std::vector<UUBoxBase<>> boxes = {{0, 0, 10, 10}, {20, 30, 25, 90}, {100, 5, 537, 6}};
    MMRegion region;
    for (const UUBoxBase<>& box : boxes)
        region.Union(box);
    ASSERT_EQ(3, region.GetCount());

    RecordingDisplayServices services;
    MMDisplayServices& base = services;
    EXPECT_EQ(UUDeltaBase<>(537, 980), base.GetSize());
    services.BeginDrawing();
    services.EndDrawing();
    services.UpdateScreen(region);

    EXPECT_EQ(1, services.GetScreenUpdates());
    EXPECT_EQ(Sorted(boxes), Sorted(services.GetCopiedBoxes()));
    EXPECT_EQ(MM2DDisplayServices::cIdle, services.GetDrawingState());

    // An empty region adds no copy, so the recorded total stays at the three boxes of the update
    // before.
    services.UpdateScreen(MMRegion());
    EXPECT_EQ(3u, services.GetCopiedBoxes().size());
}

} // namespace
