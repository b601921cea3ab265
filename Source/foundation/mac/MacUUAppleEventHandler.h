// Apple-event handler objects: each installs itself for one event class and id while it
// lives and routes the event to HandleIt, or, for MacUUClassAppleEventHandler, to a member
// function of an object.
#pragma once

#include <cstdint>

#include "ALMemtools.h"
#include "AppleEvents.h"
#include "UUOwned.h"

class MacUUAppleEventHandler {
public:
    // Installs the handler for (class, id); its reference constant is the object itself,
    // which a pointer-sized reference constant can carry.
    MacUUAppleEventHandler(uint32_t eventClass, uint32_t eventId);
    // Removes the installation and frees the routine.
    virtual ~MacUUAppleEventHandler();
    MacUUAppleEventHandler(const MacUUAppleEventHandler&) = delete;
    MacUUAppleEventHandler& operator=(const MacUUAppleEventHandler&) = delete;

    virtual int16_t HandleIt(const AEDesc* event, AEDesc* reply) = 0;

    // The one routine installed for every handler object.
    static OSErr GenericEventHandler(const AppleEvent* event, AppleEvent* reply,
                                     SRefCon referenceConstant);

private:
    AEEventHandlerUPP mRoutine;
    uint32_t mEventClass;
    uint32_t mEventId;
};

template <class T> class MacUUClassAppleEventHandler : public MacUUAppleEventHandler {
public:
    using MemberFunction = int16_t (T::*)(const AEDesc* event, AEDesc* reply);

    MacUUClassAppleEventHandler(uint32_t eventClass, uint32_t eventId, T* object,
                                MemberFunction function)
        : MacUUAppleEventHandler(eventClass, eventId), mObject(object), mFunction(function) {}

    int16_t HandleIt(const AEDesc* event, AEDesc* reply) override {
        return (mObject->*mFunction)(event, reply);
    }

private:
    T* mObject; // borrowed: the object outlives its handler
    MemberFunction mFunction;
};

// A handler installed for (class, id) until the owner destroys it.
template <class T>
UUOwned<MacUUAppleEventHandler> MacUUCreateClassAppleEventHandler(
    uint32_t eventClass, uint32_t eventId, T* object,
    typename MacUUClassAppleEventHandler<T>::MemberFunction function) {
    return UUOwned<MacUUAppleEventHandler>(
        ALNewMustSucceed<MacUUClassAppleEventHandler<T>>(eventClass, eventId, object, function));
}
