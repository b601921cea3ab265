/*
 * Drives a state event controller over a real state manager and event queue, and compares the
 * calls it causes, in order. A test queues events or asks the manager for a change, runs ticks,
 * and then reads the one log that the states and the set write to. The first tick of a controller
 * is spent on entering its initial state, so tests about later behaviour run that tick beforehand.
 */
#include "RUStateEventController.h"

#include <memory>

#include <gtest/gtest.h>

#include "RUEvent.h"
#include "StateRecording.h"

namespace {

class StateEventControllerTest : public testing::Test {
protected:
    RUStateManager manager;
    RUEventQueue queue;
    CallLog log;
    RecordingState s1{&manager, "S1", &log};
    RecordingState s2{&manager, "S2", &log};
    RecordingSet a{&manager, "A", &log};
    // Declared last, so that it is built after the manager, queue and states it is given and
    // destroyed before them.
    std::unique_ptr<RUStateEventController> controller = Make(&s1, 0);

    StateEventControllerTest() {
        // S1 is in set A and S2 in no set, so a change from S1 to S2 logs "S1 leave", "A leave",
        // "S2 enter".
        a.AddState(&s1);
        manager.AddStateSet(&a);
    }
    std::unique_ptr<RUStateEventController> Make(RUState* initial,
                                                 RUStateEventController::StateChangeMode mode) {
        return std::make_unique<RUStateEventController>(&manager, &queue, initial, mode);
    }
    void Tick() { controller->DispatchEventsAndProcessStateChanges(); }
    // Uses up the entering tick and forgets its calls, so that the log of a test starts with its
    // own events.
    void EnterInitial() {
        Tick();
        log.clear();
    }
};

TEST_F(StateEventControllerTest, TheFirstTickEntersTheInitialStateAndDispatchesNothing) {
    queue.Queue(HandleEvent(1));
    Tick();
    EXPECT_EQ((CallLog{"A enter", "S1 enter"}), log);
    EXPECT_EQ(1, queue.GetCount());
    Tick();
    EXPECT_EQ((CallLog{"A enter", "S1 enter", "S1 handle 1"}), log);
}

TEST_F(StateEventControllerTest, DispatchStopsAtTheHandlerThatAsksForAChange) {
    EnterInitial();
    s1.action = [&] { manager.SetNextState(&s2); };
    for (long i = 1; i <= 3; ++i)
        queue.Queue(HandleEvent(i));
    // The handler of event 1 asks for S2, so this tick makes the change and stops with 2 and 3
    // still queued. The next tick hands both to S2.
    Tick();
    EXPECT_EQ((CallLog{"S1 handle 1", "S1 leave", "A leave", "S2 enter"}), log);
    log.clear();
    Tick();
    EXPECT_EQ((CallLog{"S2 handle 2", "S2 handle 3"}), log);
}

TEST_F(StateEventControllerTest, AnEventOfAnotherClassIsConsumedWithoutACall) {
    OtherState other(&manager);
    controller = Make(&other, 0);
    Tick();
    queue.Queue(HandleEvent(1));
    // The state can receive events, but not ones that name a RecordingState handler, so the event
    // leaves the queue unhandled.
    Tick();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(log.empty());
}

TEST_F(StateEventControllerTest, AStateThatTakesNoEventsHasTheQueueDropped) {
    MuteState mute(&manager);
    controller = Make(&mute, 0);
    Tick();
    UURefCount<RUEvent> kept = HandleEvent(1);
    queue.Queue(kept);
    queue.Queue(kept);
    Tick();
    EXPECT_TRUE(queue.IsEmpty());
    // A count of 1 is the test's own reference: dropping the queue released both of its entries.
    EXPECT_EQ(1, kept.GetCount());
    EXPECT_TRUE(log.empty());
}

TEST_F(StateEventControllerTest, AChangeAskedWithAnEmptyQueueWaitsForAnEvent) {
    EnterInitial();
    manager.SetNextState(&s2);
    Tick();
    EXPECT_EQ(&s1, manager.GetCurrentState());
    // Any event is enough to let the pending change through. S1 does not handle 7, which stays
    // queued for S2, hence the count of 1.
    queue.Queue(HandleEvent(7));
    Tick();
    EXPECT_EQ((CallLog{"S1 leave", "A leave", "S2 enter"}), log);
    EXPECT_EQ(1, queue.GetCount());
}

TEST_F(StateEventControllerTest, TerminateLeavesOnceAndTheMachineHasNoState) {
    EnterInitial();
    controller->Terminate();
    // The second call finds no current state and must add nothing to the log.
    controller->Terminate();
    EXPECT_EQ((CallLog{"S1 leave", "A leave"}), log);
    EXPECT_EQ(nullptr, manager.GetCurrentState());
}

TEST_F(StateEventControllerTest, AnotherModeGoesOnDispatchingToTheNewState) {
    controller = Make(&s1, 1);
    s1.action = [&] { manager.SetNextState(&s2); };
    queue.Queue(HandleEvent(1));
    queue.Queue(HandleEvent(2));
    // The new controller has not entered S1 yet, so this single tick enters it, handles 1, changes
    // to S2 and handles 2. In mode 0 the same work takes three ticks.
    Tick();
    EXPECT_EQ((CallLog{"A enter", "S1 enter", "S1 handle 1", "S1 leave", "A leave", "S2 enter",
                       "S2 handle 2"}),
              log);
}

// Handlers that queue and clear events while their own event is being dispatched: the
// event queued after a clear is the one left, and it is dispatched in turn.
TEST_F(StateEventControllerTest, AHandlerMayQueueAndClearEventsDuringDispatch) {
    EnterInitial();
    s1.action = [&] {
        s1.action = [&] {
            s1.action = nullptr;
            queue.Clear();
            queue.Queue(HandleEvent(4));
        };
        queue.Queue(HandleEvent(3));
    };
    // Handling 1 queues 3, so 2 and 3 are still to come. Handling 2 then clears the queue, which
    // drops 3, and queues 4, so 3 is never handled.
    queue.Queue(HandleEvent(1));
    queue.Queue(HandleEvent(2));
    Tick();
    EXPECT_EQ((CallLog{"S1 handle 1", "S1 handle 2", "S1 handle 4"}), log);
    EXPECT_TRUE(queue.IsEmpty());
}

// Counts in a variable of the test, because the callback itself belongs to the event.
struct CallbackCounter : UUCallback {
    explicit CallbackCounter(int* runs) : mRuns(runs) {}
    void Callback() override { ++*mRuns; }
    int* mRuns;
};

TEST_F(StateEventControllerTest, ACallbackEventRunsWhateverTheStateAndTwiceWhenQueuedTwice) {
    MuteState mute(&manager);
    int runs = 0;
    UURefCount<RUEvent> event =
        RUMakeEvent<RUCallbackEvent>(UUOwned<UUCallback>(new CallbackCounter(&runs)));
    // A callback event needs no handler, so null will do here. This is the first run; the two
    // queue entries of the same event add the other two.
    event->Dispatch(nullptr);
    EnterInitial();
    queue.Queue(event);
    queue.Queue(event);
    Tick();
    EXPECT_EQ(3, runs);
}

} // namespace
