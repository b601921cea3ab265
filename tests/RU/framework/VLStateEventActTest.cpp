/*
 * Drives the state machine of VLStateEventAct tick by tick and compares the order in which states
 * and their sets are entered, left and given events. State 0 is in no set, state 1 is in A, and
 * state 2 is in both A and B. A change enters just the sets that the new state adds and leaves
 * just those it lacks. Changes are requested at once but take effect during a pass, so the tests
 * queue their work first and then call Pass.
 */
#include "VLStateEventAct.h"

#include <gtest/gtest.h>

#include "ProgramStageFixture.h"

namespace {

class VLStateEventActTest : public ProgramStageFixture {
protected:
    void SetUp() override {
        ProgramStageFixture::SetUp();
        ASSERT_TRUE(LoadCollections());
        ASSERT_TRUE(StartStage());
        act = ChangeToLoggingAct();
        ASSERT_NE(nullptr, act);
    }
    // Starts the machine in the state under key and clears the log.
    void StartIn(VLStateEnum key) {
        // This only names the state; it is entered in the pass that follows, and clearing the log
        // then drops those entries.
        act->SetInitialState(act->GetState(key));
        Pass();
        log.clear();
    }

    LoggingStateAct* act = nullptr;
};

TEST_F(VLStateEventActTest, TheInitialStateIsEnteredAtTheFirstTickWithItsSets) {
    act->SetInitialState(act->GetState(2));
    EXPECT_TRUE(log.empty());
    Pass();
    // Sets are entered before the state that needs them, and on the way out the state is left
    // before its sets.
    EXPECT_EQ((CallLog{"A enter", "B enter", "S2 enter"}), log);
}

TEST_F(VLStateEventActTest, ASecondInitialStateLeavesTheFirstMachinesState) {
    StartIn(2);
    act->SetInitialState(act->GetState(0));
    // The old state is left inside SetInitialState itself, before any pass, while the new one
    // waits for the next tick.
    EXPECT_EQ((CallLog{"S2 leave", "A leave", "B leave"}), log);
    Pass();
    // A second pass shows that the new state is entered once and not again on each tick.
    Pass();
    EXPECT_EQ((CallLog{"S2 leave", "A leave", "B leave", "S0 enter"}), log);
}

TEST_F(VLStateEventActTest, AQueuedRequestWaitsBehindTwoEvents) {
    StartIn(0);
    act->GetEventQueue()->Queue(LoggedEvent(1));
    act->GetEventQueue()->Queue(LoggedEvent(2));
    // The request travels through the same queue as the events, so state 0 still handles both
    // before it is left, all within one pass.
    act->State(0)->PostEventToGotoState(1);
    Pass();
    EXPECT_EQ((CallLog{"S0 handle 1", "S0 handle 2", "S0 leave", "A enter", "S1 enter"}), log);
}

TEST_F(VLStateEventActTest, AQueuedRequestBehindAChangeStillChangesWhenDispatched) {
    StartIn(0);
    // Handling event 1 sets a change to state 2 while the request for state 1 is still behind it
    // in the queue.
    act->State(0)->action = [](LoggingState* state) { state->SetNextState(2); };
    act->GetEventQueue()->Queue(LoggedEvent(1));
    act->State(0)->PostEventToGotoState(1); // from a state that will no longer be current
    Pass();
    EXPECT_EQ(act->GetState(2), act->GetStateManager()->GetCurrentState());
    log.clear();
    Pass();
    // The queued request still applies, now starting from state 2. Set A belongs to both states
    // and is neither left nor entered again; just B is left.
    EXPECT_EQ((CallLog{"S2 leave", "B leave", "S1 enter"}), log);
}

TEST_F(VLStateEventActTest, AKeyWithoutAStateIsRefusedAndTheMachineStaysWhereItIs) {
    StartIn(1);
    act->State(1)->action = [](LoggingState* state) {
        // Neither request can be met: no state has key 99, and this act has no state under the
        // help key. Event 2 then still reaches state 1, which shows that the refusals did not hold
        // up the queue.
        state->SetNextState(99);
        state->HandleHelpButtonClick();
    };
    act->GetEventQueue()->Queue(LoggedEvent(1));
    act->GetEventQueue()->Queue(LoggedEvent(2));
    Pass();
    EXPECT_EQ((CallLog{"S1 handle 1", "S1 handle 2"}), log);
    EXPECT_EQ(act->GetState(1), act->GetStateManager()->GetCurrentState());
    EXPECT_FALSE(act->GetStateManager()->IsChangePending());
}

TEST_F(VLStateEventActTest, TheHelpButtonChangesOnlyToAStateUnderItsKey) {
    // The state has to be added before the click is handled, since without one under this key the
    // help button changes nothing.
    act->AddState(VLState::cHelpStateKey,
                  UUOwned<VLState>(NewObject<LoggingState>(act, "Help", &log)));
    StartIn(0);
    act->State(0)->action = [](LoggingState* state) { state->HandleHelpButtonClick(); };
    act->GetEventQueue()->Queue(LoggedEvent(1));
    Pass();
    EXPECT_EQ((CallLog{"S0 handle 1", "S0 leave", "Help enter"}), log);
}

TEST_F(VLStateEventActTest, StatesAreFoundByKeyAndReplacedByANewOneUnderIt) {
    EXPECT_EQ(nullptr, act->GetState(7));
    act->AddState(1, UUOwned<VLState>(NewObject<LoggingState>(act, "New", &log)));
    // The replaced state is deleted during AddState, not at the end of the act.
    EXPECT_EQ((CallLog{"S1 deleted"}), log);
    EXPECT_EQ(act->GetState(1), act->GetState(1));
    EXPECT_NE(nullptr, act->GetState(1));
}

TEST_F(VLStateEventActTest, FinalizingDuringACaptureStateLeavesItAndItsSets) {
    StartIn(2);
    MMNoActFactory none;
    stage->ChangeAct(none);
    ASSERT_GE(log.size(), 3u);
    // Just the first three entries are compared, because tearing down the act may log more after
    // them. The size check above keeps begin() + 3 within the log.
    EXPECT_EQ((CallLog{"S2 leave", "A leave", "B leave"}), CallLog(log.begin(), log.begin() + 3));
}

TEST_F(VLStateEventActTest, AnActDeletedUnfinalizedLeavesItsStateBeforeDeletingIt) {
    StartIn(2);
    LoggingStateActFactory factory(&log, cSceneID);
    UUOwned<MMAct> owned = factory.CreateAct(stage.Get());
    // Points to the same act that owned holds, but with its own type, which gives access to the
    // sets.
    LoggingStateAct* second = factory.lastAct;
    second->SetInitialState(second->GetState(1));
    second->GetEventQueue()->Queue(LoggedEvent(5));
    // Copies the order of a real destruction, in which the members of the derived class are gone
    // before the base class leaves the current state.
    second->a.reset(); // the derived act's sets go first, as its members do
    second->b.reset();
    Pass(); // both machines tick
    log.clear();
    delete owned.Take(); // without Finalize
    ASSERT_FALSE(log.empty());
    // The first entry is enough: the state must be left while it still exists, before any deletion
    // is logged.
    EXPECT_EQ("S1 leave", log.front());
}

} // namespace
