// The wait cursor for the length of a scope, on the live act's stage; nothing without one.
#pragma once

#include "MMCursorManager.h"
#include "MMStage.h"
#include "VLLiveAct.h"

class VLLiveWaitCursor {
public:
    explicit VLLiveWaitCursor(VLLiveAct* act) {
        MMStage* stage = act ? static_cast<MMAct*>(act)->GetStage() : nullptr;
        mCursors = stage ? stage->GetCursorManager() : nullptr;
        if (mCursors)
            mCursors->IncrementWaitCount();
    }
    ~VLLiveWaitCursor() {
        if (mCursors)
            mCursors->DecrementWaitCount();
    }
    VLLiveWaitCursor(const VLLiveWaitCursor&) = delete;
    VLLiveWaitCursor& operator=(const VLLiveWaitCursor&) = delete;

private:
    MMCursorManager* mCursors; // the stage's, which outlives the scope
};
