// MMStage: the engine's root at run time. So far it holds the host's stage services and
// the stage cursors with their manager; the act, the scheduler and the drawing join it
// with the rest of the stage.
#pragma once

#include <cstdint>
#include <new>

#include "ALMemtools.h"
#include "MMCursor.h"
#include "MMCursorManager.h"
#include "MMStageServices.h"
#include "UUOwned.h"

class MMStage {
public:
    static constexpr int32_t cStageCursorCount = 4;

    // Stage cursors 0 to 3, bound to the system cursors of the same numbers; cursor 0 is
    // chosen.
    explicit MMStage(MMStageServices* services)
        : mStageServices(services),
          mCursorManager(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                             MMCursorManager(this)) {
        for (int32_t number = 0; number < cStageCursorCount; ++number)
            mCursorSet.Add(number, NewStageCursor(mCursorManager.Get(), number));
        mCursorManager->SetCursor(mCursorSet.GetCursor(0));
    }
    MMStage(MMStage const&) = delete;
    MMStage& operator=(MMStage const&) = delete;
    // The cursors go before their manager, each telling it that it goes.
    virtual ~MMStage() {
        mCursorManager->SetCursor(nullptr);
        mCursorSet.DestroyAll();
    }

    MMStageServices* GetStageServices() const { return mStageServices; }
    MMCursorManager* GetCursorManager() const { return mCursorManager.Get(); }
    MMCursorSet& GetCursorSet() { return mCursorSet; }
    MMCursorSet const& GetCursorSet() const { return mCursorSet; }

private:
    static UUOwned<MMCursor> NewStageCursor(MMCursorManager* manager, int32_t number) {
        return UUOwned<MMCursor>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                     MMCursor(manager, number));
    }

    MMStageServices* mStageServices; // borrowed: the host's, fixed at construction
    UUOwned<MMCursorManager> mCursorManager;
    MMCursorSet mCursorSet;
};
