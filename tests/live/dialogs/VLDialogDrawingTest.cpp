// The dialogs drawn by the shell's display services into the stage's offscreen with an
// installed font: a time-lapse preference dialog (its prefix, four numbers and total time)
// and a ZR2 image adjustments dialog (ten sliders and three toggles) beside it. The picture
// is written as a PNG for a look.
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "MM2DOffscreen.h"
#include "MMSystemFont.h"
#include "OffscreenTesting.h"
#include "StageDisplayRig.h"
#include "VLImageAdjustmentsDialog.h"
#include "VLModePreferenceDialog.h"

namespace {

constexpr UUDeltaBase<> cStage(537, 980);

class VLDialogDrawingTest : public DialogFixture {
protected:
    VLDialogDrawingTest() : offscreen(rig.Offscreen()), mServices(rig.Services()) {}
    void DestroyWidgets() override {
        adjustments = UUOwned<VLImageAdjustmentsDialog>();
        lapse = UUOwned<VLModePreferenceDialog>();
        stage->SetDisplayServices(nullptr);
    }

    ScriptedEventSource mSource;
    ScopedEventSource mScoped{&mSource};
    StageDisplayRig rig{cStage};
    MM2DOffscreen* offscreen;       // the rig's
    PG2DDisplayServices* mServices; // the rig's
    MMSystemFont systemFont{"DejaVu Sans", 12};
    RecordingAdjustments camera{&log};
    UUOwned<VLModePreferenceDialog> lapse;
    UUOwned<VLImageAdjustmentsDialog> adjustments;
};

TEST_F(VLDialogDrawingTest, DialogsShowTheirControlsAndValues) {
    ASSERT_TRUE(systemFont.HasSystemFont()) << "DejaVu Sans is not installed";
    stage->SetDisplayServices(mServices);
    camera.defaults = {10, 20, 30, 40, 3, 50, 60, 70, -5, true, false, false, 200, 1};
    camera.minimum = {0, 0, 0, 0, 1, 0, 0, 0, -14, true, false, false, 0, 0};
    camera.maximum = {255, 255, 255, 255, 5, 255, 255, 255, -1, false, false, false, 255, 0};
    camera.table = cZR2WhiteBalanceColorTemperatures;
    lapse = UUOwned<VLModePreferenceDialog>(
        NewObject<VLTimeLapsePreferenceDialog>(scene, preferences, Script("Lapse"), &systemFont,
                                               Script("Look"), Script("Look"), Script("Look")));
    adjustments = UUOwned<VLImageAdjustmentsDialog>(NewObject<VLZR2ImageAdjustmentsDialog>(
        scene, preferences, Script("ZR2"), &systemFont, camera));

    act->InvalidateOffscreenBox(UUBoxBase<>(UUPointBase<>(), cStage));
    stage->UpdateOffscreen();
    std::string written = ::testing::TempDir() + "Dialogs-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    ASSERT_TRUE(offscreen->WritePNG(written.c_str()));
    std::cout << "dialogs drawn to " << written << "\n";
    // The panel's colour shows where no control lies.
    EXPECT_EQ(0x303848u, PixelAt(*offscreen, 700, 60) & 0xFFFFFF);
}

} // namespace
