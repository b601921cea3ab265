// Installation and removal of the handler objects and the routine that reaches them
// through the reference constant.
#include "MacUUAppleEventHandler.h"

MacUUAppleEventHandler::MacUUAppleEventHandler(uint32_t eventClass, uint32_t eventId)
    : mRoutine(NewAEEventHandlerUPP(&MacUUAppleEventHandler::GenericEventHandler)),
      mEventClass(eventClass), mEventId(eventId) {
    AEInstallEventHandler(mEventClass, mEventId, mRoutine, this, false);
}

MacUUAppleEventHandler::~MacUUAppleEventHandler() {
    // Another object installed later for the same event has taken the slot; only this
    // object's own installation is removed.
    AEEventHandlerUPP installed = nullptr;
    SRefCon referenceConstant = nullptr;
    if (AEGetEventHandler(mEventClass, mEventId, &installed, &referenceConstant, false) == noErr &&
        installed == mRoutine && referenceConstant == this)
        AERemoveEventHandler(mEventClass, mEventId, mRoutine, false);
    DisposeAEEventHandlerUPP(mRoutine);
}

OSErr MacUUAppleEventHandler::GenericEventHandler(const AppleEvent* event, AppleEvent* reply,
                                                  SRefCon referenceConstant) {
    return static_cast<MacUUAppleEventHandler*>(referenceConstant)->HandleIt(event, reply);
}
