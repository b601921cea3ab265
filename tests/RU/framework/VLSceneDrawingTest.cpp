// The common scene drawn by the shell's display services into the stage's offscreen: the
// background picture of the scene's script lands at its point, and the invisible mouse
// catcher draws nothing.
#include "VLScene.h"

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "MM2DOffscreen.h"
#include "OffscreenTesting.h"
#include "StageDisplayRig.h"
#include "ProgramStageFixture.h"

namespace {

const UUDeltaBase<> cStage(cAppHeight, cAppWidth);

class VLSceneDrawingTest : public ProgramStageFixture {
protected:
    VLSceneDrawingTest() : offscreen(rig.Offscreen()), mServices(rig.Services()) {}
    ~VLSceneDrawingTest() override {
        if (stage) {
            MMNoActFactory none;
            stage->ChangeAct(none);
            stage->SetDisplayServices(nullptr);
        }
    }

    ScriptedEventSource mSource;
    ScopedEventSource mScoped{&mSource};
    StageDisplayRig rig{cStage};
    MM2DOffscreen* offscreen;       // the rig's
    PG2DDisplayServices* mServices; // the rig's
};

TEST_F(VLSceneDrawingTest, TheBackgroundOfTheScriptIsDrawnAtItsPoint) {
    ASSERT_TRUE(LoadCollections());
    ASSERT_TRUE(StartStage());
    stage->SetDisplayServices(mServices);
    offscreen->DrawRectangle(UUBoxBase<>(UUPointBase<>(), cStage), UUPixelFormat_XRGB{0x00FFFFFF});
    LoggingStateAct* act = ChangeToLoggingAct();
    ASSERT_NE(nullptr, act);
    act->Scene()->EnableMouseCatcher(8);
    act->InvalidateOffscreenBox(UUBoxBase<>(UUPointBase<>(), cStage));
    stage->UpdateOffscreen();
    std::string written = ::testing::TempDir() + "CommonScene-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    ASSERT_TRUE(offscreen->WritePNG(written.c_str()));
    std::cout << "scene drawn to " << written << "\n";

    struct Probe {
        int32_t h, v;
        uint32_t colour;
    };
    const Probe probes[] = {
        {30, 20, 0x000080}, // the picture's top left pixel, at the script's point
        {30 + 59, 20 + 39, 234 << 16 | 236 << 8 | 0x80}, // its bottom right pixel
        {29, 20, 0xFFFFFF},                              // left of it
        {30, 60, 0xFFFFFF},                              // below it
        {500, 300, 0xFFFFFF},                            // under the catcher: nothing drawn
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.h) + "," + std::to_string(p.v));
        EXPECT_EQ(p.colour, PixelAt(*offscreen, p.h, p.v) & 0x00FFFFFF);
    }
}

} // namespace
