// MMActFactory, which makes the act the stage changes to, and MMNoActFactory, which makes
// none, so that a change to it leaves the stage without act.
#pragma once

#include "MMAct.h"
#include "UUOwned.h"

class MMStage;

class MMActFactory {
public:
    MMActFactory() = default;
    MMActFactory(MMActFactory const&) = delete;
    MMActFactory& operator=(MMActFactory const&) = delete;
    virtual ~MMActFactory() = default;

    // The new act with its scenes, views and visuals; empty for no act.
    virtual UUOwned<MMAct> CreateAct(MMStage* stage) const = 0;
};

class MMNoActFactory : public MMActFactory {
public:
    UUOwned<MMAct> CreateAct(MMStage*) const override { return UUOwned<MMAct>(); }
};
