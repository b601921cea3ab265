// Stands in for the Event Manager: the event queue with posting and flushing, fetching with
// WaitNextEvent and its relatives, the mouse, and rectangular mouse regions. The queue is the
// layer's own; an event source feeds it: the GTK 3 desktop (EventManagerGtk.cpp), or for
// tests a scripted source.
#pragma once

#include <cstdint>

#include "AppleEvents.h"
#include "FileManager.h"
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
    mDownMask = 0x0002,
    mUpMask = 0x0004,
    keyDownMask = 0x0008,
    keyUpMask = 0x0010,
    autoKeyMask = 0x0020,
    updateMask = 0x0040,
    diskMask = 0x0080,
    activMask = 0x0100,
    highLevelEventMask = 0x0400,
    osMask = 0x8000,
    everyEvent = 0xFFFF,
};

// Modifier bits of an event record. Ctrl on the keyboard gives cmdKey, Alt optionKey.
enum : uint16_t {
    activeFlag = 0x0001,
    btnState = 0x0080, // set while the button is up
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    alphaLock = 0x0400,
    optionKey = 0x0800,
    controlKey = 0x1000,
};

// Parts of a message: a key's character and key code; an operating-system event's kind in
// the high byte of the low 32 bits.
enum : uint32_t {
    charCodeMask = 0x000000FF,
    keyCodeMask = 0x0000FF00,
    osEvtMessageMask = 0xFF000000,
    suspendResumeMessage = 0x01,
    mouseMovedMessage = 0xFA,
    resumeFlag = 1,
};

// The event's message is pointer-sized: update and activate events carry their window.
struct EventRecord {
    EventKind what;
    uintptr_t message;
    uint32_t when; // ticks, from the layer's one clock
    Point where;
    uint16_t modifiers;
};

// Appends an event stamped with the current tick count and mouse position 0,0.
OSErr PostEvent(EventKind what, uintptr_t message);
// Appends a whole record as it stands; the event sources' way in.
void PostEventRecord(const EventRecord& event);
// Removes the pending events whose kinds are in whichMask, stopping at the first event
// whose kind is in stopMask.
void FlushEvents(EventMask whichMask, EventMask stopMask);
// Number of events waiting.
int PendingEventCount();

// The mask bit of an event kind; kHighLevelEvent has 0x0400, kinds without a bit give 0.
EventMask EventMaskOf(EventKind what);

// A region of the mouse: a rectangle (top and left inside, bottom and right outside).
struct MacRegion {
    Rect bounds;
};
using RgnHandle = MacRegion*;
RgnHandle NewRgn();
void DisposeRgn(RgnHandle region);
void SetRectRgn(RgnHandle region, int16_t left, int16_t top, int16_t right, int16_t bottom);
bool PtInRgn(Point point, RgnHandle region);

// Where the desktop's input comes from. Deliver hands whatever input is pending to the queue
// through PostEventRecord and, when nothing came and timeoutMicroseconds is not 0, waits
// that long at most for input.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void Deliver(uint32_t timeoutMicroseconds) = 0;
    // Global coordinates of the mouse.
    virtual Point MouseLocation() = 0;
    virtual bool IsButtonDown() = 0;
    // The modifier keys held now (cmdKey, shiftKey, optionKey, ...), without btnState.
    virtual uint16_t KeyModifiers() = 0;
};

// Installs a source and returns the previous one; null installs the idle source of a program
// without a desktop, whose waits sleep.
EventSource* SetEventSource(EventSource* source);
EventSource* GetEventSource();

// The whole input for a test: each Deliver posts the next scripted event, if any, and records
// the wait it was allowed. Pulled; no threads.
class ScriptedEventSource : public EventSource {
public:
    void Deliver(uint32_t timeoutMicroseconds) override;
    Point MouseLocation() override { return mMouse; }
    bool IsButtonDown() override { return mButtonDown; }
    uint16_t KeyModifiers() override { return mModifiers; }

    void Script(const EventRecord& event);
    void SetMouse(Point where) { mMouse = where; }
    void SetButtonDown(bool down) { mButtonDown = down; }
    void SetKeyModifiers(uint16_t modifiers) { mModifiers = modifiers; }
    // Deliver calls that were allowed to wait, and the sum of the waits they were allowed.
    int WaitCount() const { return mWaitCount; }
    uint64_t WaitedMicroseconds() const { return mWaited; }

private:
    static constexpr int cMaximumScript = 64;
    EventRecord mScript[cMaximumScript] = {};
    int mFirst = 0;
    int mCount = 0;
    Point mMouse = {0, 0};
    bool mButtonDown = false;
    uint16_t mModifiers = 0;
    int mWaitCount = 0;
    uint64_t mWaited = 0;
};

// Waking a wait for input from elsewhere: WakeEventWait may be called from any thread and
// from a signal handler, and makes the wake descriptor readable until ClearEventWake; the
// sources wait on it beside their input.
void WakeEventWait();
int EventWakeDescriptor();
void ClearEventWake();

// The program's due work, for the waits of a polling loop (WaitNextEvent with a sleep of 0):
// the finder answers the microseconds until the next work that must run on time, 0 while
// work must run at every turn, UINT32_MAX when nothing waits for a time. Null: none.
using DueWorkFinder = uint32_t (*)();
void SetDueWorkFinder(DueWorkFinder finder);
// The longest a polling wait may stretch once the program has been quiet (no input, nothing
// shown or drawn, no busy turn) for quietMicroseconds: one tick, or, after a quiet second
// with a finder that has no work due at every turn, up to the next due work, at most 250 ms.
uint32_t PollingWaitLimit(uint64_t quietMicroseconds);

// Installs a source for the life of a scope and empties the queue at both ends.
class ScopedEventSource {
public:
    explicit ScopedEventSource(EventSource* source);
    ~ScopedEventSource();
    ScopedEventSource(const ScopedEventSource&) = delete;
    ScopedEventSource& operator=(const ScopedEventSource&) = delete;

private:
    EventSource* mPrevious;
};

// Fetching. WaitNextEvent takes the oldest pending event of the mask, else a pending update
// of a window, else, when mouseRegion is given and the mouse is outside it, a mouse-moved
// operating-system event; failing all of them it lets the source wait (sleep ticks, or 1 ms
// for a sleep of 0, so that a polling loop never spins) and looks again, then answers a null
// event and false. Every record carries the mouse position and the modifiers of the moment.
bool WaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleep, RgnHandle mouseRegion);
// Takes the oldest pending event of the mask without waiting; a null event and false when
// there is none.
bool GetNextEvent(EventMask mask, EventRecord* event);
// Copies the oldest pending event of the mask, leaving it queued.
bool EventAvail(EventMask mask, EventRecord* event);
bool Button();
// The mouse in the current port's coordinates: global less the origin of the current window.
void GetMouse(Point* where);
void GetGlobalMouse(Point* where);

// Update events: a window with an invalid area answers with one when nothing else is pending.
// The Window Manager registers its finder; it returns the window to update, or 0.
using PendingUpdateFinder = uintptr_t (*)();
void SetPendingUpdateFinder(PendingUpdateFinder finder);
// Origin of the current port in global coordinates, for GetMouse; set by the Window Manager.
using PortOriginFinder = Point (*)();
void SetPortOriginFinder(PortOriginFinder finder);

// High-level events: an Apple event waits here (a copy is kept) behind a kHighLevelEvent
// record, and AEProcessAppleEvent dispatches the oldest one.
OSErr PostAppleEvent(const AppleEvent* event);
OSErr AEProcessAppleEvent(const EventRecord* event);
// The start of the program: 'oapp', or 'odoc' with the given files, once.
OSErr PostStartUpAppleEvent(const FSSpec* files, int32_t fileCount);
// A 'quit' is posted once when SIGTERM or SIGINT arrives (the sources look for it on every
// delivery) and when the window manager asks to quit.
void InstallQuitSignalHandlers();
void PostQuitAppleEvent();
// A quit waits to be dispatched (a signal that came is posted first): modal loops that do
// not dispatch Apple events end on it, so that the program's loop can quit.
bool IsQuitPending();
