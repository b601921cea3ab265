// The stage cursor's farewell to its manager and the cursor set's operations.
#include "MMCursor.h"

#include "MMCursorManager.h"

void MMCursor::Finalize() {
    if (mCursorManager)
        mCursorManager->NoticeCursorGoingAway(this);
}

void MMCursorSet::Add(int32_t number, UUOwned<MMCursor> const& cursor) {
    // A refused cursor stays in the temporary pair and dies with it.
    mCursors.InsertUnique(CursorMap::ValueType(number, cursor));
}

void MMCursorSet::Replace(int32_t number, UUOwned<MMCursor> const& cursor) {
    auto entry = mCursors.FindMember(number);
    if (entry == mCursors.End())
        Add(number, cursor);
    else
        entry->second = cursor;
}

MMCursor* MMCursorSet::GetCursor(int32_t number) const {
    auto entry = mCursors.FindMember(number);
    return entry == mCursors.End() ? nullptr : entry->second.Get();
}

void MMCursorSet::Destroy(int32_t number) {
    mCursors.EraseKey(number);
}

void MMCursorSet::DestroyAll() {
    while (!mCursors.IsEmpty())
        mCursors.Erase(mCursors.Begin());
}
