// States and sets that record their entering and leaving, and the events they receive, in
// one shared log, for the state-machine tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RUEvent.h"
#include "RUStateManager.h"

using CallLog = std::vector<std::string>;

class RecordingState : public RUState, public RUEventHandler {
public:
    RecordingState(RUStateManager* manager, std::string name, CallLog* log)
        : RUState(manager), mName(std::move(name)), mLog(log) {}
    void Enter() override { Record("enter"); }
    void Leave() override { Record("leave"); }
    // The handler that class events name; runs the test's action, if any.
    virtual void Handle(long argument) {
        Record("handle " + std::to_string(argument));
        if (action)
            action();
    }
    std::string const& Name() const { return mName; }

    std::function<void()> action;

private:
    void Record(std::string const& what) { mLog->push_back(mName + " " + what); }
    std::string mName;
    CallLog* mLog; // borrowed: the test's
};

// A state of another class: events for RecordingState do not fit it.
class OtherState : public RUState, public RUEventHandler {
public:
    using RUState::RUState;
    void Enter() override {}
    void Leave() override {}
};

// A state that takes no events.
class MuteState : public RUState {
public:
    using RUState::RUState;
    void Enter() override {}
    void Leave() override {}
};

class RecordingSet : public RUStateSet {
public:
    RecordingSet(RUStateManager* manager, std::string name, CallLog* log)
        : RUStateSet(manager), mName(std::move(name)), mLog(log) {}
    void Enter() override { mLog->push_back(mName + " enter"); }
    void Leave() override { mLog->push_back(mName + " leave"); }

private:
    std::string mName;
    CallLog* mLog; // borrowed: the test's
};

inline UURefCount<RUEvent> HandleEvent(long argument) {
    return RUMakeEvent<RUClassEvent1Parameter<RecordingState>>(&RecordingState::Handle, argument);
}
