/*
 * Checks which calls a state manager makes when it moves between states, and what it reports
 * before, during and after the move. A change takes two steps: SetNextState notes the request, and
 * ProcessStateChange leaves the old state and sets and enters the new ones. The parameterised test
 * runs one change over different memberships of the sets, while the remaining tests cover
 * replaced, absent and nested requests and the destruction of a set.
 */
#include "RUStateManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateRecording.h"

namespace {

// Two states S1 and S2 and sets A, B, C on the manager's list in that order; each case names
// the sets that hold each state and the expected calls of the change S1 -> S2.
struct ChangeCase {
    // Becomes part of the gtest name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    // An empty string puts the state in no set.
    std::string setsOfS1; // letters of the sets holding S1
    std::string setsOfS2;
    bool fromNothing; // the change starts with no current state
    bool toNothing;   // the change goes to no state
    CallLog expected;
};

class StateChangeTest : public testing::TestWithParam<ChangeCase> {
protected:
    RUStateManager manager;
    CallLog log;
    RecordingState s1{&manager, "S1", &log};
    RecordingState s2{&manager, "S2", &log};
    // Declared after the manager, so the sets are destroyed while it still exists; a set that goes
    // away is taken off the manager's list.
    std::vector<std::unique_ptr<RecordingSet>> sets;

    void MakeSets(ChangeCase const& c) {
        // The order of this loop is the manager's list order, on which the expected calls depend.
        // The order of the letters within a case does not matter.
        for (char letter : std::string("ABC")) {
            sets.push_back(std::make_unique<RecordingSet>(&manager, std::string(1, letter), &log));
            manager.AddStateSet(sets.back().get());
            if (c.setsOfS1.find(letter) != std::string::npos)
                sets.back()->AddState(&s1);
            if (c.setsOfS2.find(letter) != std::string::npos)
                sets.back()->AddState(&s2);
        }
    }
};

TEST_P(StateChangeTest, LeavesBeforeEnteringInSetListOrder) {
    ChangeCase const& c = GetParam();
    MakeSets(c);
    // Makes S1 current by a change of its own, then drops those calls, so that the log holds just
    // the change under test.
    if (!c.fromNothing) {
        manager.SetNextState(&s1);
        manager.ProcessStateChange();
        log.clear();
    }
    manager.SetNextState(c.toNothing ? nullptr : &s2);
    manager.ProcessStateChange();
    EXPECT_EQ(c.expected, log);
    EXPECT_EQ(c.toNothing ? nullptr : &s2, manager.GetCurrentState());
    // Null is a valid target, as in the ToNothing case, so GetNextState alone cannot show that no
    // change is waiting; the flag can.
    EXPECT_FALSE(manager.IsChangePending());
    EXPECT_EQ(nullptr, manager.GetNextState());
}

// In the first case B holds both states and so hears nothing: A alone is left and C alone is
// entered. In the second, C is left before A is entered although A comes first on the list, which
// shows that leaving is finished before entering starts.
INSTANTIATE_TEST_SUITE_P(
    Changes, StateChangeTest,
    testing::Values(
        ChangeCase{"SharedSetHearsNothing",
                   "AB",
                   "BC",
                   false,
                   false,
                   {"S1 leave", "A leave", "C enter", "S2 enter"}},
        ChangeCase{"AllLeavingPrecedesEntering",
                   "C",
                   "A",
                   false,
                   false,
                   {"S1 leave", "C leave", "A enter", "S2 enter"}},
        ChangeCase{"SeveralSetsInListOrder",
                   "AC",
                   "B",
                   false,
                   false,
                   {"S1 leave", "A leave", "C leave", "B enter", "S2 enter"}},
        ChangeCase{"InitialStateEntersEverySetHoldingIt",
                   "",
                   "AC",
                   true,
                   false,
                   {"A enter", "C enter", "S2 enter"}},
        ChangeCase{"ToNothingLeavesStateAndSets",
                   "AB",
                   "",
                   false,
                   true,
                   {"S1 leave", "A leave", "B leave"}},
        ChangeCase{"SetsHoldingNeitherAreSilent", "", "", false, false, {"S1 leave", "S2 enter"}}),
    [](testing::TestParamInfo<ChangeCase> const& row) { return row.param.name; });

class StateManagerTest : public testing::Test {
protected:
    RUStateManager manager;
    CallLog log;
    RecordingState s1{&manager, "S1", &log};
    RecordingState s2{&manager, "S2", &log};
    RecordingState s3{&manager, "S3", &log};
};

TEST_F(StateManagerTest, TheLastRequestBeforeTheChangeWins) {
    manager.SetNextState(&s1);
    // Replaces the request for S1, which is then neither entered nor left.
    manager.SetNextState(&s2);
    manager.ProcessStateChange();
    EXPECT_EQ((CallLog{"S2 enter"}), log);
}

TEST_F(StateManagerTest, AChangeWithNothingPendingKeepsTheCurrentState) {
    manager.SetNextState(&s1);
    manager.ProcessStateChange();
    log.clear();
    // With no request this does nothing, unlike a request for null, which would leave S1.
    manager.ProcessStateChange();
    EXPECT_EQ(&s1, manager.GetCurrentState());
    EXPECT_TRUE(log.empty());
}

TEST_F(StateManagerTest, DuringTheChangeTheOldStateIsCurrentAndTheNewNext) {
    manager.SetNextState(&s1);
    manager.ProcessStateChange();
    RUState* currentSeen = nullptr;
    RUState* nextSeen = nullptr;
    bool pendingSeen = false;
    struct Watcher : RecordingState {
        using RecordingState::RecordingState;
        std::function<void()> onEnter;
        void Enter() override { onEnter(); }
    } watcher(&manager, "W", &log);
    // Runs inside ProcessStateChange. The manager moves on to the new state after Enter returns,
    // so a state being entered can still find out which state it follows.
    watcher.onEnter = [&] {
        currentSeen = manager.GetCurrentState();
        nextSeen = manager.GetNextState();
        pendingSeen = manager.IsChangePending();
    };
    manager.SetNextState(&watcher);
    manager.ProcessStateChange();
    EXPECT_EQ(&s1, currentSeen);
    EXPECT_EQ(&watcher, nextSeen);
    EXPECT_TRUE(pendingSeen);
}

TEST_F(StateManagerTest, ARequestFromEnterWaitsForTheNextChange) {
    struct Eager : RecordingState {
        using RecordingState::RecordingState;
        RUState* target = nullptr;
        void Enter() override {
            RecordingState::Enter();
            GetStateManager()->SetNextState(target);
        }
    } eager(&manager, "E", &log);
    eager.target = &s3;
    manager.SetNextState(&eager);
    manager.ProcessStateChange();
    // The first change must end without wiping the request made from Enter: E is current and S3
    // waits for the second call.
    EXPECT_EQ(&eager, manager.GetCurrentState());
    EXPECT_TRUE(manager.IsChangePending());
    EXPECT_EQ(&s3, manager.GetNextState());
    manager.ProcessStateChange();
    EXPECT_EQ((CallLog{"E enter", "E leave", "S3 enter"}), log);
}

TEST_F(StateManagerTest, ADestroyedSetLeavesTheManagersList) {
    auto set = std::make_unique<RecordingSet>(&manager, "A", &log);
    manager.AddStateSet(set.get());
    // Kept as a value to look up; the set is gone by then, so the pointer must not be followed.
    RUStateSet* address = set.get();
    set.reset();
    EXPECT_FALSE(manager.HasStateSet(address));
}

} // namespace
