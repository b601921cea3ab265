// The layer's event queue.
#include "EventManager.h"

#include <deque>

#include "Clock.h"

namespace {

std::deque<EventRecord>& Queue() {
    static std::deque<EventRecord> queue;
    return queue;
}

// Bit n of a mask stands for kind n, so keyDown (3) is tested with 8. Kinds from 16 up, such as
// kHighLevelEvent, have no bit: no mask removes them or stops at them.
bool InMask(EventKind what, EventMask mask) {
    return what < 16 && (mask & (1u << what)) != 0;
}

} // namespace

OSErr PostEvent(EventKind what, uint32_t message) {
    Queue().push_back(EventRecord{what, message, TickCount(), Point{0, 0}, 0});
    return noErr;
}

void FlushEvents(EventMask whichMask, EventMask stopMask) {
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        // The stop test comes first, so an event whose kind is in both masks stays queued.
        if (InMask(it->what, stopMask))
            break;
        if (InMask(it->what, whichMask))
            it = queue.erase(it);
        else
            ++it;
    }
}

int PendingEventCount() {
    return int(Queue().size());
}
