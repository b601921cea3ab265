/*
 * Exercises the common scene through a running stage: its scripted background, the mouse catcher,
 * event callbacks and the sound manager. Clicks and ticks go in through the fixture, and buttons,
 * states and callbacks write what reaches them to one shared log, so the order of effects is
 * checked along with the effects. Coordinates are given vertical first, in boxes and points as
 * well as in clicks.
 */
#include "VLScene.h"

#include <string>

#include <gtest/gtest.h>

#include "MM2DPictureMolecule.h"
#include "ProgramStageFixture.h"

namespace {

class VLSceneTest : public ProgramStageFixture {
protected:
    // The steps depend on each other: the stage starts from the loaded collections, the act needs
    // a started stage, and the scene belongs to the act.
    void SetUp() override {
        ProgramStageFixture::SetUp();
        ASSERT_TRUE(LoadCollections());
        ASSERT_TRUE(StartStage());
        act = ChangeToLoggingAct();
        ASSERT_NE(nullptr, act);
        scene = act->Scene();
    }
    // The scene takes the molecule and the molecule takes the interpreter, so the returned pointer
    // is borrowed and must not be deleted by the caller.
    RecordingInterpreter* AddButton(const std::string& name, UUBoxBase<> box, int32_t layer) {
        RecordingInterpreter* interpreter = NewObject<RecordingInterpreter>(act, name, &log);
        scene->AddMolecule(UUOwned<MMMolecule>(NewObject<MM2DMouseVisualMolecule>(
            scene, UUOwned<MMMouseInterpreter>(interpreter), box, layer)));
        return interpreter;
    }

    LoggingStateAct* act = nullptr;
    VLCommonScene* scene = nullptr;
};

TEST_F(VLSceneTest, TheBackgroundComesFromTheScenesScript) {
    // The count shows that the script alone fills the scene and that no catcher is present until
    // one is enabled.
    ASSERT_EQ(1, scene->GetMolecules().GetCount());
    auto* molecule = dynamic_cast<MM2DPictureMolecule*>(scene->GetMolecules().Front().Get());
    ASSERT_NE(nullptr, molecule);
    MM2DPictureVisual* background = molecule->GetPictureVisual();
    EXPECT_EQ(backgroundPicture, background->GetPicture().GetPictureID());
    EXPECT_EQ(UUPointBase<>(20, 30), background->GetLocation());
    EXPECT_EQ(cBackgroundLayer, background->GetLayer());
}

// The catcher sits at layer 8, between the buttons at 4 and 16. The click at 120,150 lies in
// "below" and is swallowed without a log entry, while 220,150 lies in "raised" and gets through.
// The raised button stays active after its click, so its deactivation is logged just before the
// lower one activates.
TEST_F(VLSceneTest, TheMouseCatcherBlocksLowerLayersButNotHigherOnes) {
    AddButton("below", UUBoxBase<>(100, 100, 150, 200), 4);
    AddButton("raised", UUBoxBase<>(200, 100, 250, 200), 16);
    scene->EnableMouseCatcher(8);
    Click(120, 150);
    Click(220, 150);
    EXPECT_EQ((CallLog{"raised activate", "raised event 2 at 220,150"}), log);
    log.clear();
    scene->DisableMouseCatcher();
    Click(120, 150);
    EXPECT_EQ((CallLog{"raised deactivate", "below activate", "below event 2 at 120,150"}), log);
}

// The first catcher is gone with its visual: once the second is disabled, clicks get
// through again.
TEST_F(VLSceneTest, EnablingTheCatcherTwiceLeavesOne) {
    AddButton("below", UUBoxBase<>(100, 100, 150, 200), 4);
    scene->EnableMouseCatcher(8);
    scene->EnableMouseCatcher(8);
    Click(120, 150);
    EXPECT_TRUE(log.empty());
    scene->DisableMouseCatcher();
    EXPECT_EQ(nullptr, scene->GetMouseCatcher());
    Click(120, 150);
    EXPECT_EQ((CallLog{"below activate", "below event 2 at 120,150"}), log);
}

TEST_F(VLSceneTest, TwoClicksBeforeATickQueueTheSameEventTwice) {
    // The state is entered in this first pass and its entry cleared from the log, which leaves
    // just the handling of the clicks to compare.
    act->SetInitialState(act->GetState(0));
    Pass();
    log.clear();
    UUOwned<UUCallback> click = scene->CreateQueueEventCallback(LoggedEvent(4));
    ASSERT_TRUE(click);
    // The callback is not used up by running: each call queues the event again, and nothing is
    // handled until the next pass.
    click->Callback();
    click->Callback();
    EXPECT_EQ(2, act->GetEventQueue()->GetCount());
    Pass();
    EXPECT_EQ((CallLog{"S0 handle 4", "S0 handle 4"}), log);
}

// Logs its deletion as well as its run, so a test can tell a dropped callback from one that was
// carried out. The log has to outlive the callback, because the destructor writes to it.
class CountingCallback : public UUCallback {
public:
    CountingCallback(std::string name, CallLog* log) : mName(std::move(name)), mLog(log) {}
    ~CountingCallback() override { mLog->push_back(mName + " deleted"); }
    void Callback() override { mLog->push_back(mName + " run"); }

private:
    std::string mName;
    CallLog* mLog;
};

TEST_F(VLSceneTest, ASecondSoundEffectDeletesTheFirstCallbackUnrun) {
    VLSoundManager* sounds = scene->GetSoundManager();
    sounds->PlaySoundEffect(-1, UUOwned<UUCallback>(NewObject<CountingCallback>("first", &log)),
                            false);
    sounds->PlaySoundEffect(-1, UUOwned<UUCallback>(NewObject<CountingCallback>("second", &log)),
                            false);
    // The first callback goes as soon as the second sound is started, without waiting for an end
    // of sound.
    EXPECT_EQ((CallLog{"first deleted"}), log);
    // Over the two calls the callback runs once and is deleted after its run, so a surplus end of
    // sound is harmless.
    sounds->EndOfSound();
    sounds->EndOfSound();
    EXPECT_EQ((CallLog{"first deleted", "second run", "second deleted"}), log);
}

TEST_F(VLSceneTest, ADestroyedSoundManagerDeletesItsCallbackUnrun) {
    // A separate manager on the scene's own groups can be destroyed here while the scene and its
    // manager live on.
    auto sounds = std::make_unique<VLSoundManager>(scene->GetTaskGroup(), scene->GetSoundGroup());
    sounds->PlaySoundEffect(-1, UUOwned<UUCallback>(NewObject<CountingCallback>("kept", &log)),
                            false);
    sounds.reset();
    EXPECT_EQ((CallLog{"kept deleted"}), log);
}

} // namespace
