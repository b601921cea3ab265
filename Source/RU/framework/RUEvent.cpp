// The event queue's dispatch.
#include "RUEvent.h"

// Delivers one queued event per call, holding its own reference after the entry is erased.
void RUEventQueue::DispatchNextEvent(RUEventHandler* handler) {
    if (mEvents.IsEmpty())
        return;
    UURefCount<RUEvent> head = mEvents.Front();
    mEvents.Erase(mEvents.Begin());
    head->Dispatch(handler);
}
