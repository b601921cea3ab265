// Stands in for the Event Manager's event queue: event records, posting and flushing.
// The queue is the layer's own; the desktop backend feeds it.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

using EventKind = uint16_t;
using EventMask = uint16_t;

enum : EventKind {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5,
    updateEvt = 6,
    diskEvt = 7,
    activateEvt = 8,
    osEvt = 15,
    kHighLevelEvent = 23,
};

enum : EventMask {
    everyEvent = 0xFFFF,
};

struct EventRecord {
    EventKind what;
    uint32_t message;
    uint32_t when; // ticks, from the layer's one clock
    Point where;
    uint16_t modifiers;
};

// Appends an event stamped with the current tick count and mouse position 0,0.
OSErr PostEvent(EventKind what, uint32_t message);
// Removes the pending events whose kinds are in whichMask, stopping at the first event
// whose kind is in stopMask.
void FlushEvents(EventMask whichMask, EventMask stopMask);
// Number of events waiting.
int PendingEventCount();
