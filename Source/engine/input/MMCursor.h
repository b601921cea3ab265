// MMCursor, a stage cursor bound to a system cursor number, and MMCursorSet, the stage's
// cursors by stage cursor number, which owns them.
#pragma once

#include <cstdint>

#include "UUMap.h"
#include "UUOwned.h"

class MMCursorManager;

class MMCursor {
public:
    MMCursor(MMCursorManager* manager, int32_t systemCursorNumber)
        : mCursorManager(manager), mSystemCursorNumber(systemCursorNumber) {}
    MMCursor(MMCursor const&) = delete;
    MMCursor& operator=(MMCursor const&) = delete;
    virtual ~MMCursor() = default;

    // Tells the manager that the cursor goes; its owner calls it before deleting it.
    virtual void Finalize();
    // Around the time the cursor is shown; a derived cursor could animate in between.
    virtual void OnStageCursorSelect() {}
    virtual void OnStageCursorDeselect() {}

    int32_t GetSystemCursorNumber() const { return mSystemCursorNumber; }
    MMCursorManager* GetCursorManager() const { return mCursorManager; }

private:
    MMCursorManager* mCursorManager; // borrowed: outlives the cursor
    int32_t mSystemCursorNumber;
};

class MMCursorSet {
public:
    MMCursorSet() = default;
    MMCursorSet(MMCursorSet const&) = delete;
    MMCursorSet& operator=(MMCursorSet const&) = delete;
    ~MMCursorSet() { DestroyAll(); }

    // Takes the cursor over; when the number is taken, the set keeps its cursor and the
    // given one is finalized and deleted.
    void Add(int32_t number, UUOwned<MMCursor> const& cursor);
    // Stores the cursor under the number, destroying the one it replaces.
    void Replace(int32_t number, UUOwned<MMCursor> const& cursor);
    // The cursor under the number, or null.
    MMCursor* GetCursor(int32_t number) const;
    void Destroy(int32_t number);
    // One cursor at a time, so that the set stays whole while each one finalizes.
    void DestroyAll();

private:
    typedef UUMap<int32_t, UUOwned<MMCursor>> CursorMap;
    CursorMap mCursors;
};
