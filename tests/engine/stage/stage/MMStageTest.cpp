// The stage: its guarded entry points, act changes through factories and the host, the
// update passes with their special events, focus, bounds and the order of its teardown.
#include "MMStage.h"

#include <functional>

#include <gtest/gtest.h>

#include "MMResourceCollection.h"
#include "MMStageDirector.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "MMUserEvent.h"
#include "StageFixture.h"
#include "TaskRecording.h"
#include "UUPulseTaskManager.h"

namespace {

// Calls a function when run; the stage's special events and tasks run these.
class FunctionCallback : public UUCallback {
public:
    // Takes the function by value and moves it in, so the object owns the function; whatever a
    // lambda captures by reference must still live until the callback has run.
    explicit FunctionCallback(std::function<void()> function) : mFunction(std::move(function)) {}
    void Callback() override { mFunction(); }

private:
    std::function<void()> mFunction;
};

// One row for each guarded entry point of the stage, so that a test can walk through them with the
// same code.
struct EntryPoint {
    const char* name;
    const char* call; // what the stage records when it runs
    std::function<void(MMStage&)> enter;
};

// The row order matters: tests that enter the points in turn compare the stage's record with a
// list in the same order.
std::vector<EntryPoint> const& EntryPoints() {
    static const std::vector<EntryPoint> points = {
        {"mouse", "mouse", [](MMStage& s) { s.ProcessMouseEvent(MouseAt(1, 1)); }},
        {"no mouse", "no mouse", [](MMStage& s) { s.ProcessNoMouseEvent(MMNoMouseEvent()); }},
        {"key", "key", [](MMStage& s) { s.ProcessKeyEvent(KeyOf('k')); }},
        {"user", "user", [](MMStage& s) { s.ProcessUserEvent(MMUserEvent()); }},
        {"tasks", "tasks", [](MMStage& s) { s.RunTasks(s.GetTaskManager()->GetTime()); }},
        {"offscreen", "offscreen", [](MMStage& s) { s.UpdateOffscreen(); }},
        {"screen", "screen", [](MMStage& s) { s.UpdateScreen(); }},
    };
    return points;
}

// Adds event recording to the fixture. The tests read two records: stage.calls, for entry points
// that got past their guards, and log, for callbacks and acts.
class Stage : public StageFixture {
protected:
    // Leaves the stage without an act by the same ChangeAct path as a real change, so the old act
    // is still notified and finalized.
    void ChangeToNoAct() {
        MMNoActFactory none;
        stage.ChangeAct(none);
    }
    // Registers a callback that logs the event's number; the fixture keeps it.
    void RecordEvent(MMStage::SpecialEvent event) {
        // Held by pointer, so the address given to the stage stays valid when the vector grows.
        // The number logged is the value of the enumerator: 0 and 1 lie around an act change, 2
        // and 3 around the offscreen update, 4 and 5 around the screen update.
        callbacks.push_back(std::make_unique<FunctionCallback>(
            [this, event] { log.push_back("event " + std::to_string(event)); }));
        stage.RegisterForEvent(event, callbacks.back().get());
    }

    std::vector<std::unique_ptr<FunctionCallback>> callbacks;
};

// A task that is due and a registered callback are put in place first, so the empty records show
// that the guard stops the work and not that there was none.
TEST_F(Stage, WithoutActTheEntryPointsDoNothing) {
    stage.GetTaskGroup()->ScheduleImmediately(SharedRecordingTask(&tasks, 1));
    RecordEvent(MMStage::cBeginOffscreenUpdate);
    for (EntryPoint const& point : EntryPoints())
        point.enter(stage);
    EXPECT_TRUE(stage.calls.empty());
    EXPECT_TRUE(tasks.runs.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, display.beginDrawings);
}

// Without display services the guards let five of the seven rows through; the two updates drop
// out. The sound manager is served by the screen update, so its count stays 0 as well.
TEST_F(Stage, UpdatesNeedDisplayServicesWhileInputAndTasksDoNot) {
    ChangeToTestAct();
    stage.SetDisplayServices(nullptr);
    for (EntryPoint const& point : EntryPoints())
        point.enter(stage);
    EXPECT_EQ((Log{"mouse", "no mouse", "key", "user", "tasks"}), stage.calls);
    EXPECT_EQ(0, host.SoundProcesses());
}

// Runs each entry point from a task, that is, while RunTasks holds the stage busy. The inner call
// has to return without being recorded, and RunTasks itself is among the inner calls.
TEST_F(Stage, AnEntryPointCalledFromInsideAnotherReturnsAtOnce) {
    ChangeToTestAct();
    for (EntryPoint const& inner : EntryPoints()) {
        SCOPED_TRACE(inner.name);
        bool busyInside = false;
        // The lambda captures locals of this loop turn by reference. That holds because RunTasks
        // below runs the task before the turn ends.
        stage.GetTaskGroup()->ScheduleImmediately(UURefCount<UUCallback>(new FunctionCallback([&] {
            busyInside = stage.IsBusy();
            inner.enter(stage);
        })));
        stage.calls.clear();
        stage.RunTasks(stage.GetTaskManager()->GetTime());
        // One entry, from the outer call. A second one would mean that the inner call got past the
        // guard.
        EXPECT_EQ((Log{"tasks"}), stage.calls);
        EXPECT_TRUE(busyInside);
        EXPECT_FALSE(stage.IsBusy());
    }
}

// cNoTaskTime is a marker and not a point in time: passing it must neither run a task nor move the
// clock, which would otherwise make everything scheduled overdue.
TEST_F(Stage, TheLargestStageTimeRunsNoTask) {
    ChangeToTestAct();
    stage.GetTaskGroup()->ScheduleImmediately(SharedRecordingTask(&tasks, 1));
    stage.GetTaskGroup()->ScheduleByTime(SharedRecordingTask(&tasks, 2), 1000);
    stage.RunTasks(MMStage::cNoTaskTime);
    EXPECT_TRUE(tasks.runs.empty());
    EXPECT_EQ(0, stage.GetTaskManager()->GetTime());
    // One below the largest int32_t value is an ordinary time, so both the immediate task and the
    // one due at 1000 run, in that order.
    stage.RunTasks(0x7FFFFFFE);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), tasks.Ids());
}

// Counts the pumps of the pulse tasks.
class CountingPulseTaskManager : public UUPulseTaskManager {
public:
    // Replaces the base method without calling it, so a pump is counted and nothing else happens.
    void PumpTasks() override { ++pumps; }
    int pumps = 0;
};

// Follows three changes: from no act to a first one, to a second one, and back to none.
// Notifications about the old act need an old act, and event 1 needs a new one.
TEST_F(Stage, ActChangesNotifyFinalizeAndFocusInOrder) {
    CountingPulseTaskManager pulse;
    // The stage is not handed this object. The counts below show that each of the three act
    // changes pumps it once, the change to no act included.
    pulse.Start();
    RecordEvent(MMStage::cBeforeActChange);
    RecordEvent(MMStage::cAfterActChange);

    TestAct* first = ChangeToTestAct();
    EXPECT_EQ((Log{"event 1"}), log) << "no old act: no event 0";
    EXPECT_EQ(first, stage.GetAct());
    EXPECT_EQ(first, stage.GetFocusedAct());
    EXPECT_TRUE(first->HasFocus());
    EXPECT_EQ(1, pulse.pumps);

    log.clear();
    // Cleared so that front() is the first cursor set by the second change and not one left by the
    // first.
    host.systemCursors.clear();
    TestAct* second = ChangeToTestAct();
    // The old act hears event 0 while it still exists, and it is finalized and deleted before
    // event 1 announces the new one.
    EXPECT_EQ((Log{"event 0", "act finalize", "act deleted", "event 1"}), log);
    EXPECT_EQ(second, stage.GetFocusedAct());
    ASSERT_FALSE(host.systemCursors.empty());
    EXPECT_EQ(2, host.systemCursors.front()) << "the wait cursor shows during the change";
    EXPECT_EQ(2, pulse.pumps);

    log.clear();
    ChangeToNoAct();
    // With no act to follow, event 1 is left out.
    EXPECT_EQ((Log{"event 0", "act finalize", "act deleted"}), log);
    EXPECT_EQ(nullptr, stage.GetAct());
    EXPECT_EQ(nullptr, stage.GetFocusedAct());
    EXPECT_EQ(3, pulse.pumps);
}

// Records the release-and-load pass.
class RecordingCollection : public MMResourceCollection {
public:
    explicit RecordingCollection(Log* log) : mLog(log) {}
    bool BeginLoadingUsed() override {
        mLog->push_back("load");
        return true;
    }
    void EndLoadingUsed(bool) override {}
    void DoUnloadUnused() override { mLog->push_back("unload"); }

private:
    Log* mLog;
};

// An act change only marks the resources as due; the next offscreen update does the unloading and
// loading, and a further update without a change does neither.
TEST_F(Stage, ResourcesAreReleasedAndLoadedOnceAfterAnActChangeBeforeTheActDraws) {
    RecordingCollection collection(&log);
    RecordEvent(MMStage::cEndOffscreenUpdate);
    ChangeToTestAct();
    // The collection would have logged here if the change itself had released or loaded anything.
    EXPECT_TRUE(log.empty());
    stage.UpdateOffscreen();
    // Unloading comes before loading, and both are over when the end of the offscreen update,
    // event 3, is announced.
    EXPECT_EQ((Log{"unload", "load", "event 3"}), log);
    log.clear();
    stage.UpdateOffscreen();
    EXPECT_EQ((Log{"event 3"}), log);
}

TEST_F(Stage, UpdatePassesNotifyTheirEventsAndEndWithTheSoundManager) {
    ChangeToTestAct();
    for (MMStage::SpecialEvent event :
         {MMStage::cBeginOffscreenUpdate, MMStage::cEndOffscreenUpdate, MMStage::cBeginScreenUpdate,
          MMStage::cEndScreenUpdate})
        RecordEvent(event);
    // A second callback for the same event, registered after the logging one and so run after it.
    // It logs how often the sound manager has been served at that moment: 0 means that the event
    // comes before the sound manager's turn.
    callbacks.push_back(std::make_unique<FunctionCallback>(
        [this] { log.push_back("sound " + std::to_string(host.SoundProcesses())); }));
    stage.RegisterForEvent(MMStage::cEndScreenUpdate, callbacks.back().get());
    stage.UpdateOffscreen();
    stage.UpdateScreen();
    EXPECT_EQ((Log{"event 2", "event 3", "event 4", "event 5", "sound 0"}), log);
    EXPECT_EQ(1, host.SoundProcesses());
    EXPECT_EQ(1, display.GetScreenUpdates()) << "the new act's views were drawn and copied";
}

// The registrations form a list and not a set: the same callback registered twice runs twice in a
// pass, and one unregistering takes away one entry.
TEST_F(Stage, RegistrationsCountTwiceAndUnregisteringRemovesOne) {
    ChangeToTestAct();
    int runs = 0;
    FunctionCallback counter([&] { ++runs; });
    stage.RegisterForEvent(MMStage::cBeginOffscreenUpdate, &counter);
    stage.RegisterForEvent(MMStage::cBeginOffscreenUpdate, &counter);
    stage.UpdateOffscreen();
    EXPECT_EQ(2, runs);
    stage.UnregisterForEvent(MMStage::cBeginOffscreenUpdate, &counter);
    EXPECT_TRUE(stage.IsRegisteredForEvent(MMStage::cBeginOffscreenUpdate, &counter));
    stage.UpdateOffscreen();
    // Two runs from the first pass and one from the second.
    EXPECT_EQ(3, runs);
    stage.UnregisterForEvent(MMStage::cBeginOffscreenUpdate, &counter);
    // The previous line removed the last entry, so this one finds nothing and must do no harm.
    stage.UnregisterForEvent(MMStage::cBeginOffscreenUpdate, &counter);
    EXPECT_FALSE(stage.IsRegisteredForEvent(MMStage::cBeginOffscreenUpdate, &counter));
}

// Changes the list of an event while the stage is walking it. In the first pass self removes
// itself and first must still get its turn; first then adds added, which runs in the same pass,
// and removes later, which does not.
TEST_F(Stage, CallbacksMayRegisterAndUnregisterDuringANotification) {
    ChangeToTestAct();
    FunctionCallback added([&] { log.push_back("added"); });
    FunctionCallback later([&] { log.push_back("later"); });
    FunctionCallback first([&] {
        log.push_back("first");
        stage.RegisterForEvent(MMStage::cEndOffscreenUpdate, &added);
        stage.UnregisterForEvent(MMStage::cEndOffscreenUpdate, &later);
    });
    FunctionCallback self([&] {
        log.push_back("self");
        stage.UnregisterForEvent(MMStage::cEndOffscreenUpdate, &self);
    });
    stage.RegisterForEvent(MMStage::cEndOffscreenUpdate, &self);
    stage.RegisterForEvent(MMStage::cEndOffscreenUpdate, &first);
    stage.RegisterForEvent(MMStage::cEndOffscreenUpdate, &later);
    stage.UpdateOffscreen();
    EXPECT_EQ((Log{"self", "first", "added"}), log);
    log.clear();
    stage.UpdateOffscreen();
    // first has registered added once more, so it is in the list twice. Its repeated unregistering
    // of later finds no entry and changes nothing.
    EXPECT_EQ((Log{"first", "added", "added"}), log) << "registered again by first";
}

TEST_F(Stage, KeysGoToTheFocusedActWhetherOrNotItIsCurrent) {
    TestAct* current = ChangeToTestAct();
    current->GetScene()->GrabFocus();
    Log otherLog;
    // Built directly on the stage and not through ChangeAct, so it can hold the focus without
    // being the current act. Its log is declared before it and outlives it.
    TestAct other(&stage, &otherLog);
    other.GetScene()->GrabFocus();
    EXPECT_EQ(&other, stage.GetFocusedAct());
    log.clear();
    stage.ProcessKeyEvent(KeyOf('x'));
    EXPECT_TRUE(log.empty());
    // 'x' is character 120. This log was not cleared, so it still begins with the focus gain.
    EXPECT_EQ((Log{"scene gain", "scene key 120"}), otherLog);
    EXPECT_FALSE(current->HasFocus());
    // Without a focused act the key does not fall back to the current one.
    stage.SetFocus(nullptr);
    log.clear();
    stage.ProcessKeyEvent(KeyOf('y'));
    EXPECT_TRUE(log.empty());
}

// The stage has the focus at the start, so its first request needs no host. After the loss an act
// change gives the new act no focus, until the act's own request goes through the stage to the
// host.
TEST_F(Stage, GrabFocusAsksTheHostOnlyWhileTheStageLacksFocus) {
    stage.GrabFocus();
    EXPECT_EQ(0, host.focusGrabs);
    stage.OnLoseFocus();
    TestAct* act = ChangeToTestAct();
    EXPECT_FALSE(act->HasFocus());
    act->GrabFocus();
    EXPECT_EQ(1, host.focusGrabs);
    EXPECT_TRUE(stage.HasFocus());
    EXPECT_TRUE(act->HasFocus());
}

// Boxes are written top, left, bottom, right, so the stage is 537 rows high and 980 columns wide.
TEST_F(Stage, BoundsComeFromTheDisplayServicesAndAreEmptyWithout) {
    EXPECT_EQ(UUBoxBase<>(0, 0, 537, 980), stage.GetStageBounds());
    EXPECT_TRUE(stage.Is2DMode());
    EXPECT_TRUE(stage.IsDefinedMode());
    stage.SetDisplayServices(nullptr);
    EXPECT_EQ(UUBoxBase<>(), stage.GetStageBounds());
    EXPECT_FALSE(stage.Is2DMode());
    EXPECT_FALSE(stage.IsDefinedMode());
}

// The application asks the host to change the act; the host does it in a later turn.
class PostedActChange : public UUCallback {
public:
    // Keeps plain pointers, so the stage and the factory must live until the host has run the
    // callback.
    PostedActChange(MMStage* stage, MMActFactory const* factory)
        : mStage(stage), mFactory(factory) {}
    void Callback() override { mStage->ChangeAct(*mFactory); }

private:
    MMStage* mStage;
    MMActFactory const* mFactory;
};

TEST_F(Stage, ActChangesPostedFromInsideAPassHappenWhenTheHostRunsThem) {
    TestAct* first = ChangeToTestAct();
    TestActFactory next(&log);
    // The task runs while the stage is busy, so it posts the change instead of making it. The act
    // therefore stays the same until RunPostedCallbacks, called outside the pass.
    stage.GetTaskGroup()->ScheduleImmediately(UURefCount<UUCallback>(new FunctionCallback(
        [&] { host.PostCallback(UUOwned<UUCallback>(new PostedActChange(&stage, &next))); })));
    stage.RunTasks(stage.GetTaskManager()->GetTime());
    EXPECT_EQ(first, stage.GetAct());
    EXPECT_EQ(1, host.PostedCount());
    host.RunPostedCallbacks();
    EXPECT_EQ(next.lastAct, stage.GetAct());
    EXPECT_EQ(1, next.made);
}

// The stage is destroyed with an act still current and a task still waiting in the group of its
// scene.
TEST_F(Stage, DestroyingTheStageReleasesACurrentActBeforeItsSchedulerAndSoundGroup) {
    FakeStageHost otherHost;
    {
        // The director owns the stage, so the end of this block destroys both. The host is
        // declared outside and outlives them.
        MMStageDirector director(UUOwned<MMStage>(new MMStage(&otherHost)));
        TestActFactory factory(&log);
        director.GetStage()->ChangeAct(factory);
        factory.lastAct->GetScene()->GetTaskGroup()->ScheduleByTime(SharedRecordingTask(&tasks, 1),
                                                                    100);
        log.clear();
    }
    EXPECT_EQ((Log{"act finalize", "act deleted"}), log);
    // The waiting task was due at 100 and no pass came: it is released without having run.
    EXPECT_EQ(1, tasks.deleted);
    EXPECT_TRUE(tasks.runs.empty());
}

} // namespace

namespace {

// The host's side of the contract, as the application shell keeps it, with a click on a
// button of the first act that asks for the second act.
TEST(MMStageHost, RunsAWholeActHeadlessFromStartToStop) {
    Log log;
    FakeStageHost host;
    RendererDisplayServices display;
    // The act that the button leads to. Its one box has colour 2, by which the draw is recognized
    // further down.
    TestActFactory second(&log, [&](TestAct* act) {
        act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            act->GetScene(), UUOwned<MMPlanarVisual>(NewObject<MM2DSolidBoxVisual>(
                                 UUPixelFormat_XRGB{2}, UUBoxBase<>(0, 0, 10, 10), 1))));
    });
    MMStageDirector director(UUOwned<MMStage>(new MMStage(&host)));
    MMStage* stage = director.GetStage();
    // The host had to exist before the stage, so its link back to the stage is set afterwards.
    host.stage = stage;
    TestActFactory first(&log, [&](TestAct* act) {
        // The button's command runs inside RunTasks, where an act change has to be posted to the
        // host.
        UUOwned<UUCallback> askForSecond(new FunctionCallback(
            [&] { host.PostCallback(UUOwned<UUCallback>(new PostedActChange(stage, &second))); }));
        act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(
            act->GetScene(), MMCommand(act->GetScene()->GetTaskGroup(), askForSecond),
            UUBoxBase<>(100, 100, 120, 200), 3, nullptr));
    });
    int32_t now = 0;
    // One turn of the host: tasks first, then the offscreen and the screen update. Time goes up by
    // 20 a turn, so the three turns run at 20, 40 and 60.
    auto updates = [&] {
        stage->RunTasks(now += 20);
        stage->UpdateOffscreen();
        stage->UpdateScreen();
    };

    // Display services are set before the act arrives, because the updates do nothing without
    // them. The end of the test undoes these four steps in reverse order.
    stage->Start();
    stage->OnGainFocus();
    stage->SetDisplayServices(&display);
    stage->ChangeAct(first);
    updates();
    EXPECT_EQ(std::vector<UUBoxBase<>>{UUBoxBase<>(0, 0, 537, 980)}, display.GetCopiedBoxes());

    // Row 110, column 150 lies inside the button's box, rows 100 to 119 and columns 100 to 199.
    // The press schedules the command, and the next turn's RunTasks runs it.
    stage->ProcessMouseEvent(MouseAt(110, 150, MMMouseEvent::cButtonPressed));
    updates();
    EXPECT_EQ(first.lastAct, stage->GetAct()) << "the change waits for the host";
    ASSERT_EQ(1, host.PostedCount());
    host.RunPostedCallbacks();
    updates();
    EXPECT_EQ(second.lastAct, stage->GetAct());
    EXPECT_TRUE(second.lastAct->HasFocus());
    ASSERT_EQ(1u, display.renderer.draws.size());
    EXPECT_EQ(2u, display.renderer.draws[0].colour);
    // One for the screen update of each of the three turns.
    EXPECT_EQ(3, host.SoundProcesses());

    MMNoActFactory none;
    stage->ChangeAct(none);
    stage->SetDisplayServices(nullptr);
    stage->OnLoseFocus();
    stage->Stop();
    EXPECT_EQ(nullptr, stage->GetAct());
    EXPECT_FALSE(stage->IsStarted());
}

} // namespace
