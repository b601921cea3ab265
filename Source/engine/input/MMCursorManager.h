// MMCursorManager: keeps the cursor that the mouse routing chose apart from the one shown,
// and shows the wait cursor (stage cursor 2) while the wait count is above 0.
#pragma once

#include <cstdint>

class MMCursor;
class MMStage;

class MMCursorManager {
public:
    static constexpr int32_t cWaitCursorNumber = 2;

    explicit MMCursorManager(MMStage* stage) : mStage(stage) {}
    MMCursorManager(MMCursorManager const&) = delete;
    MMCursorManager& operator=(MMCursorManager const&) = delete;

    // The chosen cursor; it is shown at once unless a wait is under way.
    void SetCursor(MMCursor* cursor);
    // Waits nest: only the steps from 0 to 1 and from 1 to 0 change what is shown.
    void IncrementWaitCount();
    void DecrementWaitCount();
    // Shows the chosen cursor, or the wait cursor during a wait.
    void ResetCursor();
    // Makes the cursor the shown one; during a wait the host shows it too.
    void UseCursor(MMCursor* cursor);
    // A cursor being destroyed is neither shown nor chosen afterwards.
    void NoticeCursorGoingAway(MMCursor* cursor);

    MMCursor* GetChosenCursor() const { return mChosenCursor; }
    MMCursor* GetShownCursor() const { return mShownCursor; }
    int32_t GetWaitCount() const { return mWaitCount; }
    bool IsWaiting() const { return mWaitCount > 0; }

private:
    MMCursor* WaitCursor() const;

    MMStage* mStage; // borrowed: the stage owns the manager
    int32_t mWaitCount = 0;
    MMCursor* mChosenCursor = nullptr; // borrowed from the stage's cursor set
    MMCursor* mShownCursor = nullptr;  // borrowed from the stage's cursor set
};
