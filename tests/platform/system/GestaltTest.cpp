// Gestalt reports no vector unit on this machine and the movie toolbox's version.
#include "Gestalt.h"

#include <gtest/gtest.h>

namespace {

TEST(Gestalt, ThePowerPCFeaturesSelectorIsUnknown) {
    int32_t response = 0x10;
    EXPECT_EQ(gestaltUndefSelectorErr, Gestalt(gestaltPowerPCProcessorFeatures, &response));
    EXPECT_EQ(0, response);
}

TEST(Gestalt, TheQuickTimeSelectorAnswersAVersionThatPlaysMovies) {
    int32_t response = 0;
    EXPECT_EQ(noErr, Gestalt(gestaltQuickTime, &response));
    EXPECT_GE(uint32_t(response), 0x04128000u);
}

} // namespace
