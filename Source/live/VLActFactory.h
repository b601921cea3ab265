// VLActFactory: the maker of one of the program's acts, built on the program's own stage.
#pragma once

#include "ALMemtools.h"
#include "MMActFactory.h"
#include "VLStage.h"

template <class Act> class VLActFactory : public MMActFactory {
public:
    // A new act of the class on the stage; no act when the stage is not the program's, since
    // the program's acts reach the stage's preferences and libraries from their first step.
    UUOwned<MMAct> CreateAct(MMStage* stage) const override {
        VLStage* programStage = dynamic_cast<VLStage*>(stage);
        if (!programStage)
            return UUOwned<MMAct>();
        return UUOwned<MMAct>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                  Act(programStage));
    }
};
