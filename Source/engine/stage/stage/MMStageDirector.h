// MMStageDirector: how the host keeps its stage; destroying the director destroys the
// stage.
#pragma once

#include "MMStage.h"
#include "UUOwned.h"

class MMStageDirector {
public:
    explicit MMStageDirector(UUOwned<MMStage> const& stage) : mStage(stage) {}
    MMStageDirector(MMStageDirector const&) = delete;
    MMStageDirector& operator=(MMStageDirector const&) = delete;

    MMStage* GetStage() const { return mStage.Get(); }

private:
    UUOwned<MMStage> mStage;
};
