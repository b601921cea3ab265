// Gestalt answers no selector on this machine, so no vector unit is reported.
#include "Gestalt.h"

#include <gtest/gtest.h>

namespace {

TEST(Gestalt, ThePowerPCFeaturesSelectorIsUnknown) {
    int32_t response = 0x10;
    EXPECT_EQ(gestaltUndefSelectorErr, Gestalt(gestaltPowerPCProcessorFeatures, &response));
    EXPECT_EQ(0, response);
}

} // namespace
