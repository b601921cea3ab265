// Scenes: registration with the act, focus among molecules, keys, nested pauses of the
// task and sound groups with their notifications, and the removal of a scene's tasks.
#include "MMScene.h"

#include <functional>

#include <gtest/gtest.h>

#include "MMCommand.h"
#include "MMSoundGroup.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "StageFixture.h"

namespace {

// Logs its name at each call, so repeated calls and their order can be read from the log.
class CountingCallback : public UUCallback {
public:
    CountingCallback(Log* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void Callback() override { mLog->push_back(mName); }

private:
    Log* mLog;
    std::string mName;
};

class Scene : public StageFixture {
protected:
    Scene() { act = ChangeToTestAct(); }
    // The consumes flag is the answer the molecule gives to a key event.
    RecordingMolecule* AddMolecule(std::string const& name, bool consumes = true) {
        return act->AddMolecule(
            NewObject<RecordingMolecule>(act->GetScene(), name, &log, consumes));
    }
    TestAct* act;
};

TEST_F(Scene, RegistersWithItsActAndLeavesWhenDestroyed) {
    // The act already has one scene of its own, so the counts here start at 1.
    EXPECT_EQ(1, act->GetScenes().GetCount());
    {
        // The inner block ends the scene's life before the counts are checked again.
        UUOwned<RecordingScene> extra(
            NewObject<RecordingScene>(act->GetSceneServices(), act->GetEnclosure(), "x", &log));
        EXPECT_EQ(2, act->GetScenes().GetCount());
        EXPECT_EQ(extra.Get(), act->GetScenes().Back());
        EXPECT_EQ(&stage, extra->GetStage());
        // Gives the extra scene the act's focus, so that its destruction has something to give
        // back; otherwise the act would keep a pointer to a deleted scene.
        extra->GrabFocus();
        EXPECT_EQ(extra.Get(), act->GetFocus());
    }
    EXPECT_EQ(1, act->GetScenes().GetCount());
    EXPECT_EQ(nullptr, act->GetFocus()) << "finalized before it was destroyed";
}

TEST_F(Scene, FocusMovesBetweenMoleculesOfAnUnfocusedSceneSilently) {
    RecordingMolecule* a = AddMolecule("a");
    RecordingMolecule* b = AddMolecule("b");
    MMScene* scene = act->GetScene();
    log.clear();
    // While the act's focus isn't on the scene, the choice of molecule is only remembered, with no
    // gain or lose calls.
    scene->SetFocus(a);
    scene->SetFocus(b);
    EXPECT_TRUE(log.empty());
    act->SetFocus(scene);
    // The scene gains first and then the molecule remembered last; the earlier choice never hears
    // of it.
    EXPECT_EQ((Log{"scene gain", "b gain"}), log);
    log.clear();
    scene->SetFocus(b);
    EXPECT_TRUE(log.empty()) << "the molecule that has the focus keeps it without calls";
    scene->SetFocus(a);
    // The old holder loses before the new one gains, so two molecules never have the focus at
    // once.
    EXPECT_EQ((Log{"b lose", "a gain"}), log);
}

TEST_F(Scene, KeysGoToTheFocusedMoleculeAndReportItsAnswer) {
    MMScene* scene = act->GetScene();
    EXPECT_FALSE(scene->ProcessKeyEvent(KeyOf('a'))) << "no focused molecule";
    RecordingMolecule* consumer = AddMolecule("c", true);
    scene->SetFocus(consumer);
    EXPECT_TRUE(scene->ProcessKeyEvent(KeyOf('a')));
    // A plain molecule doesn't consume keys, so the scene must answer false although it has a
    // focused molecule.
    MMMolecule* plain = act->AddMolecule(NewObject<MMMolecule>(scene));
    scene->SetFocus(plain);
    EXPECT_FALSE(scene->ProcessKeyEvent(KeyOf('a')));
}

TEST_F(Scene, PausesNestAndOnlyTheOutermostActs) {
    MMScene* scene = act->GetScene();
    CountingCallback paused(&log, "paused");
    CountingCallback resumed(&log, "resumed");
    scene->RegisterForNotification(&paused, MMScene::cScenePause);
    scene->RegisterForNotification(&resumed, MMScene::cSceneResume);
    log.clear();
    // The pause count goes 1, 2, 1: only the step from 0 to 1 notifies, and the scene is still
    // paused at 1.
    scene->IncrementPauseCount();
    scene->IncrementPauseCount();
    scene->DecrementPauseCount();
    EXPECT_EQ((Log{"paused"}), log);
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_TRUE(scene->GetTaskGroup()->IsPaused());
    // The sound group is paused once for the scene, not once per nested pause, so a single resume
    // is enough to free it.
    EXPECT_EQ(1, scene->GetSoundGroup()->GetPauseCount());
    // The step from 1 to 0 ends the pause: the notification goes out and both groups run again.
    scene->DecrementPauseCount();
    EXPECT_EQ((Log{"paused", "resumed"}), log);
    EXPECT_FALSE(scene->GetTaskGroup()->IsPaused());
    EXPECT_EQ(0, scene->GetSoundGroup()->GetPauseCount());
}

TEST_F(Scene, TimedTasksScheduledWhilePausedRunAfterTheResumeShifted) {
    MMScene* scene = act->GetScene();
    MMTaskGroup* group = scene->GetTaskGroup();
    stage.RunTasks(100);
    scene->IncrementPauseCount();
    // The group's time stands at 100, where the pause began, so the task is due at group time 150.
    group->ScheduleByTime(SharedRecordingTask(&tasks, 1, group), group->GetTime() + 50);
    stage.RunTasks(1000);
    EXPECT_TRUE(tasks.runs.empty());
    scene->DecrementPauseCount();
    // The pause lasted from 100 to 1000, so the group now lags the stage by 900: stage time 1049
    // is group time 149, one short.
    stage.RunTasks(1049);
    EXPECT_TRUE(tasks.runs.empty());
    stage.RunTasks(1050);
    // At stage time 1050 the group reaches 150, and that group time is what the run records.
    EXPECT_EQ((std::vector<TaskRun>{{1, 150}}), tasks.runs);
}

TEST_F(Scene, DestroyingASceneRemovesItsPendingTasks) {
    {
        UUOwned<RecordingScene> extra(
            NewObject<RecordingScene>(act->GetSceneServices(), act->GetEnclosure(), "x", &log));
        MMCommand command(extra->GetTaskGroup(), UUOwned<UUCallback>(NewRecordingTask(&tasks, 7)));
        // Queues the task, but no pass runs before the block ends; command and scene then go in
        // reverse order of their declaration, leaving the scene to remove the task.
        command.Execute();
    }
    stage.RunTasks(10);
    EXPECT_TRUE(tasks.runs.empty());
    // The removed task's callback is deleted exactly once, without having run.
    EXPECT_EQ(1, tasks.deleted);
}

TEST_F(Scene, StagePausesReachEveryRegistrationInOrder) {
    MMScene* scene = act->GetScene();
    CountingCallback twice(&log, "twice");
    CountingCallback resume(&log, "resume");
    scene->RegisterForNotification(&twice, MMScene::cStagePause);
    scene->RegisterForNotification(&resume, MMScene::cStageResume);
    // Registering the same callback again adds a second registration, and each one is called.
    scene->RegisterForNotification(&twice, MMScene::cStagePause);
    EXPECT_TRUE(scene->IsRegisteredForAnyNotification(&resume));
    log.clear();
    act->OnStagePause();
    act->OnStageResume();
    EXPECT_EQ((Log{"twice", "twice", "resume"}), log);
    // Takes away one registration at a time, so the callback stays registered until the second
    // call.
    scene->UnregisterFromNotification(&twice, MMScene::cStagePause);
    EXPECT_TRUE(scene->IsRegisteredForNotification(&twice, MMScene::cStagePause));
    scene->UnregisterFromNotification(&twice, MMScene::cStagePause);
    scene->UnregisterFromNotification(&resume, MMScene::cStageResume);
    EXPECT_FALSE(scene->IsRegisteredForAnyNotification(&twice));
    EXPECT_FALSE(scene->IsRegisteredForAnyNotification(&resume));
}

} // namespace
