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
#include "TaskRecording.h"

// A stage that records which of its pass operations run, so that tests can tell a
// refused entry point from one that ran.
class RecordingStage : public MMStage {
public:
    using MMStage::MMStage;

    Log calls;

protected:
    void DoProcessMouseEvent(MMMouseEvent const& event) override {
        calls.push_back("mouse");
        MMStage::DoProcessMouseEvent(event);
    }
    void DoProcessNoMouseEvent(MMNoMouseEvent const& event) override {
        calls.push_back("no mouse");
        MMStage::DoProcessNoMouseEvent(event);
    }
    void DoProcessKeyEvent(MMKeyEvent const& event) override {
        calls.push_back("key");
        MMStage::DoProcessKeyEvent(event);
    }
    void DoProcessUserEvent(MMUserEvent const& event) override {
        calls.push_back("user");
        MMStage::DoProcessUserEvent(event);
    }
    void DoRunTasks(int32_t stageTime) override {
        calls.push_back("tasks");
        MMStage::DoRunTasks(stageTime);
    }
    void DoUpdateOffscreen() override {
        calls.push_back("offscreen");
        MMStage::DoUpdateOffscreen();
    }
    void DoUpdateScreen() override {
        calls.push_back("screen");
        MMStage::DoUpdateScreen();
    }
};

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
                                    MMCursor* cursor = nullptr,
                                    MM2DMouseVisualMolecule** molecule = nullptr) {
        RecordingInterpreter* interpreter =
            NewObject<RecordingInterpreter>(act, name, &log, keeps, cursor);
        MM2DMouseVisualMolecule* added = act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(
            scene, UUOwned<MMMouseInterpreter>(interpreter), box, layer));
        if (molecule)
            *molecule = added;
        return interpreter;
    }
    // A solid box hit anywhere inside and without interpreter: a dead zone.
    MMPlanarVisualMolecule* AddSolidBox(TestAct* act, MMScene* scene, UUBoxBase<> const& box,
                                        int32_t layer, uint32_t colour) {
        return act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            scene, UUOwned<MMPlanarVisual>(
                       NewObject<MM2DSolidBoxVisual>(UUPixelFormat_XRGB{colour}, box, layer))));
    }

    Log log;
    TaskLog tasks; // outlives the stage, whose groups may still hold recording tasks
    FakeStageHost host;
    RendererDisplayServices display;
    RecordingStage stage{&host};
};
