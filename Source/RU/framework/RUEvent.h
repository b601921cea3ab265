// Events that wait in a state machine's queue until the controller hands them to the
// current state: the event base, the marker base of whatever receives events, the queue,
// the event that runs a callback whatever state is current, and the class events that
// call a member function of the current state when it is of their class.
#pragma once

#include "ALMemtools.h"
#include "UUCallback.h"
#include "UUList.h"
#include "UUOwned.h"
#include "UURefCount.h"

class RUEventHandler {
public:
    virtual ~RUEventHandler() = default;
};

class RUEvent {
public:
    virtual ~RUEvent() = default;
    virtual void Dispatch(RUEventHandler* handler) = 0;
};

// First in, first out. An event may be queued any number of times; each entry holds one
// reference.
class RUEventQueue {
public:
    RUEventQueue() = default;
    RUEventQueue(RUEventQueue const&) = delete;
    RUEventQueue& operator=(RUEventQueue const&) = delete;

    void Queue(UURefCount<RUEvent> event) { mEvents.Append(event); }
    // Takes the head off, then dispatches it to handler while holding a reference, so that
    // a handler may queue or clear events. Nothing when the queue is empty.
    void DispatchNextEvent(RUEventHandler* handler);
    // Releases every waiting event undelivered.
    void Clear() { mEvents.EraseAll(); }
    bool IsEmpty() const { return mEvents.IsEmpty(); }
    int32_t GetCount() const { return mEvents.GetCount(); }

private:
    UUList<UURefCount<RUEvent>> mEvents;
};

// Runs its callback whatever the handler; owns the callback (which may be null).
class RUCallbackEvent : public RUEvent {
public:
    explicit RUCallbackEvent(UUOwned<UUCallback> callback) : mCallback(callback) {}
    void Dispatch(RUEventHandler*) override {
        if (mCallback)
            mCallback->Callback();
    }

private:
    UUOwned<UUCallback> mCallback;
};

// Calls a member function of C on the handler when the handler is a C (or derives from it);
// an event that does not fit is consumed without a call. A virtual member function reaches
// the override of the current state.
template <class C> class RUClassEvent : public RUEvent {
public:
    typedef void (C::*Function)();
    explicit RUClassEvent(Function function) : mFunction(function) {}
    void Dispatch(RUEventHandler* handler) override {
        if (C* state = dynamic_cast<C*>(handler))
            (state->*mFunction)();
    }

private:
    Function mFunction;
};

// As RUClassEvent, passing a stored 32-bit argument (a number or a text id) as a long.
template <class C, class A = long> class RUClassEvent1Parameter : public RUEvent {
public:
    typedef void (C::*Function)(long);
    RUClassEvent1Parameter(Function function, A argument)
        : mFunction(function), mArgument(argument) {}
    void Dispatch(RUEventHandler* handler) override {
        if (C* state = dynamic_cast<C*>(handler))
            (state->*mFunction)(static_cast<long>(mArgument));
    }

private:
    Function mFunction;
    A mArgument;
};

// As RUClassEvent, passing three stored flags.
template <class C> class RUClassEvent3Parameters : public RUEvent {
public:
    typedef void (C::*Function)(bool, bool, bool);
    RUClassEvent3Parameters(Function function, bool first, bool second, bool third)
        : mFunction(function), mFirst(first), mSecond(second), mThird(third) {}
    void Dispatch(RUEventHandler* handler) override {
        if (C* state = dynamic_cast<C*>(handler))
            (state->*mFunction)(mFirst, mSecond, mThird);
    }

private:
    Function mFunction;
    bool mFirst;
    bool mSecond;
    bool mThird;
};

// A shared event made on the program's allocator.
template <class E, class... A> UURefCount<RUEvent> RUMakeEvent(A const&... arguments) {
    return UURefCount<RUEvent>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                   E(arguments...));
}
