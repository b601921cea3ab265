// A started, focused stage on a fake host with recording 2D display services, and helpers
// that change it to a TestAct and fill the act with buttons, dead zones and solid boxes.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ActFixtures.h"
#include "FakeStageHost.h"
#include "MM2DVisual.h"
#include "RecordingRenderer.h"

class StageFixture : public ::testing::Test {
protected:
    StageFixture() {
        host.stage = &stage;
        stage.Start();
        stage.OnGainFocus();
        stage.SetDisplayServices(&display);
    }
    ~StageFixture() override {
        MMNoActFactory none;
        stage.ChangeAct(none);
        stage.SetDisplayServices(nullptr);
    }

    TestAct* ChangeToTestAct(std::function<void(TestAct*)> setup = {}) {
        TestActFactory factory(&log, std::move(setup));
        stage.ChangeAct(factory);
        return factory.lastAct;
    }
    // One stage pass of updates, with the records of earlier passes dropped first.
    void DrawPass() {
        display.renderer.draws.clear();
        stage.UpdateOffscreen();
        stage.UpdateScreen();
    }

    // A click area with a recording interpreter, in the given scene's enclosure.
    RecordingInterpreter* AddButton(TestAct* act, MMScene* scene, std::string const& name,
                                    UUBoxBase<> const& box, int32_t layer, bool keeps = false,
                                    MMCursor* cursor = nullptr) {
        RecordingInterpreter* interpreter =
            NewObject<RecordingInterpreter>(act, name, &log, keeps, cursor);
        act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(
            scene, UUOwned<MMMouseInterpreter>(interpreter), box, layer));
        return interpreter;
    }
    // A solid box hit anywhere inside and without interpreter: a dead zone.
    MMPlanarVisualMolecule* AddSolidBox(TestAct* act, MMScene* scene, UUBoxBase<> const& box,
                                        int32_t layer, UUPixelFormat_XRGB colour) {
        return act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            scene, UUOwned<MMPlanarVisual>(NewObject<MM2DSolidBoxVisual>(colour, box, layer))));
    }

    Log log;
    FakeStageHost host;
    RendererDisplayServices display;
    MMStage stage{&host};
};
