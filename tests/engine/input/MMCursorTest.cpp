// The cursor set owns its cursors: refused, replaced and removed cursors are finalized and
// deleted, and a cursor leaving tells its manager.
#include "MMCursor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CursorRecording.h"
#include "MMCursorManager.h"

namespace {

using Log = std::vector<std::string>;

// Supplies a manager without a stage and a shared log. Each test's set is a local, so its cursors
// are gone before the log they write to.
class CursorSetOwnership : public testing::Test {
protected:
    UUOwned<MMCursor> Cursor(int32_t number) { return NewRecordingCursor(&manager, number, &log); }

    MMCursorManager manager{nullptr};
    Log log;
};

TEST_F(CursorSetOwnership, AddKeepsTheFirstCursorUnderANumberAndDeletesTheNewOne) {
    MMCursorSet set;
    // The number in the set, 5, is separate from the cursor's own system number, 1, which is the
    // one that appears in the log.
    set.Add(5, Cursor(1));
    MMCursor* first = set.GetCursor(5);
    set.Add(5, Cursor(2));
    EXPECT_EQ(first, set.GetCursor(5));
    EXPECT_EQ(1, set.GetCursor(5)->GetSystemCursorNumber());
    // Add takes ownership even when it refuses, so the second cursor is finalized and deleted
    // while the first stays valid.
    EXPECT_EQ(Log({"finalize 2", "delete 2"}), log);
}

TEST_F(CursorSetOwnership, ReplaceDestroysTheOldCursorAndAddsUnderANewNumber) {
    MMCursorSet set;
    set.Add(0, Cursor(1));
    // Being in use is what makes the removal log a deselection. The replacement does not inherit
    // that use, so no cursor is shown afterwards.
    manager.UseCursor(set.GetCursor(0));
    log.clear();
    set.Replace(0, Cursor(2));
    set.Replace(7, Cursor(3));
    EXPECT_EQ(Log({"finalize 1", "deselect 1", "delete 1"}), log);
    EXPECT_EQ(2, set.GetCursor(0)->GetSystemCursorNumber());
    EXPECT_EQ(3, set.GetCursor(7)->GetSystemCursorNumber());
    EXPECT_EQ(nullptr, manager.GetShownCursor());
}

TEST_F(CursorSetOwnership, DestroyingTheSetDestroysEveryCursorInNumberOrder) {
    {
        MMCursorSet set;
        // Added as 3, -1, 2 but destroyed as -1, 2, 3; negative numbers are allowed.
        set.Add(3, Cursor(30));
        set.Add(-1, Cursor(10));
        set.Add(2, Cursor(20));
        set.Destroy(9); // absent: nothing
    }
    EXPECT_EQ(
        Log({"finalize 10", "delete 10", "finalize 20", "delete 20", "finalize 30", "delete 30"}),
        log);
}

} // namespace
