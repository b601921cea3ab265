// The layer's event queue, its fetching calls over an event source, mouse regions and the
// queue of Apple events behind high-level event records.
#include "EventManager.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <deque>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "Clock.h"

namespace {

// Brings input, posted events, window updates and Apple events together as event records. The
// installed EventSource posts new input to this queue from Deliver, and the fetching calls take
// from it; WaitNextEvent can also make update and mouse-moved events on the spot. An Apple event
// waits in a second queue, announced by a high-level record in this one, until AEProcessAppleEvent
// dispatches it. A quit signal only sets a flag and wakes the wait; WaitNextEvent or IsQuitPending
// later turns the flag into a queued quit event.
std::deque<EventRecord>& Queue() {
    static std::deque<EventRecord> queue;
    return queue;
}

// The queued descriptors own their records, so the code that takes one out must dispose it.
std::deque<AppleEvent>& AppleEventQueue() {
    static std::deque<AppleEvent> queue;
    return queue;
}

bool InMask(EventKind what, EventMask mask) {
    return (mask & EventMaskOf(what)) != 0;
}

// A program without a desktop: no input, and waits that sleep until woken.
class IdleEventSource : public EventSource {
public:
    void Deliver(uint32_t timeoutMicroseconds) override {
        if (timeoutMicroseconds == 0)
            return;
        pollfd wake{EventWakeDescriptor(), POLLIN, 0};
        // Rounds up to whole milliseconds, so 166,660 microseconds wait 167 ms and do not end
        // early. A wake stays readable until it is cleared; left there, it would end each later
        // poll at once.
        if (poll(&wake, 1, int((timeoutMicroseconds + 999) / 1000)) > 0)
            ClearEventWake();
    }
    Point MouseLocation() override { return Point{0, 0}; }
    bool IsButtonDown() override { return false; }
    uint16_t KeyModifiers() override { return 0; }
};

IdleEventSource gIdleSource;
EventSource* gSource = &gIdleSource;
PendingUpdateFinder gUpdateFinder = nullptr;
PortOriginFinder gOriginFinder = nullptr;
volatile std::sig_atomic_t gQuitSignalled = 0;
bool gStartUpPosted = false;
std::atomic<int> gWakeDescriptor{-1}; // made once, before any thread or handler wakes it
DueWorkFinder gDueWorkFinder = nullptr;

constexpr uint32_t cMicrosecondsPerTick = 1000000 / 60;
constexpr uint32_t cShortestWait = 1000; // a sleep of 0 still waits 1 ms for input

// A sleep of 10 ticks gives 10 * 16,666 = 166,660 microseconds.
uint32_t WaitForSleep(uint32_t sleep) {
    return sleep == 0 ? cShortestWait : sleep * cMicrosecondsPerTick;
}

uint16_t CurrentModifiers() {
    // btnState is set while the button is up, not while it is down.
    return uint16_t(gSource->KeyModifiers() | (gSource->IsButtonDown() ? 0 : btnState));
}

void Stamp(EventRecord* event, EventKind what, uintptr_t message) {
    *event = EventRecord{what, message, TickCount(), gSource->MouseLocation(), CurrentModifiers()};
}

bool TakeQueued(EventMask mask, EventRecord* event, bool remove) {
    auto& queue = Queue();
    // Takes the oldest event that matches; those passed over keep their places.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!InMask(it->what, mask))
            continue;
        *event = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

void CheckQuitSignal() {
    if (!gQuitSignalled)
        return;
    // Cleared before posting, so a signal arriving during the post sets it again and is not lost.
    gQuitSignalled = 0;
    PostQuitAppleEvent();
}

// One look at everything WaitNextEvent may answer, without waiting.
bool LookOnce(EventMask mask, EventRecord* event, RgnHandle mouseRegion) {
    CheckQuitSignal();
    if (TakeQueued(mask, event, true))
        return true;
    // Updates and mouse moves are made only when no queued event matches. They are never queued,
    // so they come again at each look for as long as their condition holds.
    if ((mask & updateMask) && gUpdateFinder) {
        if (uintptr_t window = gUpdateFinder()) {
            Stamp(event, updateEvt, window);
            return true;
        }
    }
    // An empty region, as NewRgn makes it, contains no point, so it reports a move at each look
    // that gets this far. A null region turns the check off.
    if (mouseRegion && (mask & osMask) && !PtInRgn(gSource->MouseLocation(), mouseRegion)) {
        Stamp(event, osEvt, uintptr_t(mouseMovedMessage) << 24);
        return true;
    }
    return false;
}

extern "C" void OnQuitSignal(int) {
    // The flag is set before the wake, so that the woken loop finds it.
    gQuitSignalled = 1;
    WakeEventWait();
}

} // namespace

EventMask EventMaskOf(EventKind what) {
    if (what == kHighLevelEvent)
        return highLevelEventMask;
    // Kind 6 gives 1 << 6 = 64. Kinds of 16 and up, kHighLevelEvent aside, give 0 and so match no
    // mask.
    return what < 16 ? EventMask(1u << what) : 0;
}

OSErr PostEvent(EventKind what, uintptr_t message) {
    // Only the time is filled in; the mouse position and modifiers stay zero. PostEventRecord
    // takes a complete record.
    Queue().push_back(EventRecord{what, message, TickCount(), Point{0, 0}, 0});
    return noErr;
}

void PostEventRecord(const EventRecord& event) {
    Queue().push_back(event);
}

void FlushEvents(EventMask whichMask, EventMask stopMask) {
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        // Tested before whichMask, so an event in both masks stays, along with everything queued
        // behind it.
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

RgnHandle NewRgn() {
    return new (std::nothrow) MacRegion{Rect{0, 0, 0, 0}};
}

void DisposeRgn(RgnHandle region) {
    delete region;
}

void SetRectRgn(RgnHandle region, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (region)
        region->bounds = Rect{top, left, bottom, right};
}

bool PtInRgn(Point point, RgnHandle region) {
    if (!region)
        return false;
    const Rect& r = region->bounds;
    // The top and left edges are inside, the bottom and right ones outside: with left 0 and right
    // 10, h = 9 is in and h = 10 is out.
    return point.v >= r.top && point.v < r.bottom && point.h >= r.left && point.h < r.right;
}

EventSource* SetEventSource(EventSource* source) {
    // The built-in idle source is reported as null, which this call accepts as a request to put it
    // back.
    EventSource* previous = gSource == &gIdleSource ? nullptr : gSource;
    gSource = source ? source : &gIdleSource;
    return previous;
}

EventSource* GetEventSource() {
    return gSource;
}

void ScriptedEventSource::Deliver(uint32_t timeoutMicroseconds) {
    // Nonzero timeouts are added up without any real waiting. Each call then posts at most one
    // scripted event, however long the timeout.
    if (timeoutMicroseconds != 0) {
        ++mWaitCount;
        mWaited += timeoutMicroseconds;
    }
    if (mCount == 0)
        return;
    PostEventRecord(mScript[mFirst]);
    mFirst = (mFirst + 1) % cMaximumScript;
    --mCount;
}

void ScriptedEventSource::Script(const EventRecord& event) {
    // A full script ignores further events until Deliver has made room.
    if (mCount == cMaximumScript)
        return;
    mScript[(mFirst + mCount) % cMaximumScript] = event;
    ++mCount;
}

void WakeEventWait() {
    // Runs inside OnQuitSignal, so it only loads the descriptor and never creates it. Until
    // EventWakeDescriptor has run, the value is -1 and a wake does nothing.
    int descriptor = gWakeDescriptor.load();
    if (descriptor < 0)
        return;
    int saved = errno; // a signal handler leaves errno as it found it
    uint64_t one = 1;
    (void)!write(descriptor, &one, sizeof one);
    errno = saved;
}

int EventWakeDescriptor() {
    static const int descriptor = [] {
        // Nonblocking, so that ClearEventWake returns at once when no wake is waiting.
        int made = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        gWakeDescriptor.store(made);
        return made;
    }();
    return descriptor;
}

void ClearEventWake() {
    // One read takes the eventfd's whole count, so several wakes are cleared together.
    uint64_t count = 0;
    (void)!read(EventWakeDescriptor(), &count, sizeof count);
}

void SetDueWorkFinder(DueWorkFinder finder) {
    gDueWorkFinder = finder;
}

uint32_t PollingWaitLimit(uint64_t quietMicroseconds) {
    constexpr uint32_t cTick = 16000;
    constexpr uint64_t cQuietBeforeLongWaits = 1000000;
    constexpr uint32_t cLongestWait = 250000;
    // Waits stay at 16,000 microseconds without a finder or within a second of activity. After
    // that, work due in 5,000 still gives 16,000, in 40,000 gives 40,000 and in 900,000 gives
    // 250,000.
    if (!gDueWorkFinder || quietMicroseconds < cQuietBeforeLongWaits)
        return cTick;
    uint32_t due = gDueWorkFinder();
    if (due <= cTick)
        return cTick;
    return due < cLongestWait ? due : cLongestWait;
}

ScopedEventSource::ScopedEventSource(EventSource* source) : mPrevious(SetEventSource(source)) {
    Queue().clear();
}

ScopedEventSource::~ScopedEventSource() {
    Queue().clear();
    // Clearing the deque would drop the descriptors without freeing their records.
    for (AppleEvent& event : AppleEventQueue())
        AEDisposeDesc(&event);
    AppleEventQueue().clear();
    SetEventSource(mPrevious);
}

// The wait returns as soon as input is ready, so it is also the look at new input.
bool WaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleep, RgnHandle mouseRegion) {
    // Looks before waiting, so an event that is already there is returned without delay.
    if (LookOnce(mask, event, mouseRegion))
        return true;
    gSource->Deliver(WaitForSleep(sleep));
    if (LookOnce(mask, event, mouseRegion))
        return true;
    Stamp(event, nullEvent, 0);
    return false;
}

bool GetNextEvent(EventMask mask, EventRecord* event) {
    // A zero timeout only collects input. Unlike WaitNextEvent, this call and EventAvail look at
    // nothing but the queue, so they make no update or mouse-moved events.
    gSource->Deliver(0);
    if (TakeQueued(mask, event, true))
        return true;
    Stamp(event, nullEvent, 0);
    return false;
}

bool EventAvail(EventMask mask, EventRecord* event) {
    gSource->Deliver(0);
    if (TakeQueued(mask, event, false))
        return true;
    Stamp(event, nullEvent, 0);
    return false;
}

bool Button() {
    return gSource->IsButtonDown();
}

void GetGlobalMouse(Point* where) {
    *where = gSource->MouseLocation();
}

void GetMouse(Point* where) {
    Point global = gSource->MouseLocation();
    Point origin = gOriginFinder ? gOriginFinder() : Point{0, 0};
    *where = Point{int16_t(global.v - origin.v), int16_t(global.h - origin.h)};
}

void SetPendingUpdateFinder(PendingUpdateFinder finder) {
    gUpdateFinder = finder;
}

void SetPortOriginFinder(PortOriginFinder finder) {
    gOriginFinder = finder;
}

OSErr PostAppleEvent(const AppleEvent* event) {
    AppleEvent copy;
    OSErr result = AEDuplicateDesc(event, &copy);
    if (result != noErr)
        return result;
    // The copy is queued before its record, so the record never announces an Apple event that is
    // not there yet. The caller still disposes its own.
    AppleEventQueue().push_back(copy);
    EventRecord record;
    Stamp(&record, kHighLevelEvent, 0);
    PostEventRecord(record);
    return noErr;
}

OSErr AEProcessAppleEvent(const EventRecord*) {
    auto& queue = AppleEventQueue();
    if (queue.empty())
        return errAEEventNotHandled;
    AppleEvent event = queue.front();
    // Removed before dispatch, so the handler may post or process further Apple events. It also
    // means that IsQuitPending no longer counts a quit while that quit's handler runs.
    queue.pop_front();
    OSErr result = AEDispatchAppleEvent(&event, nullptr);
    AEDisposeDesc(&event);
    return result;
}

OSErr PostStartUpAppleEvent(const FSSpec* files, int32_t fileCount) {
    if (gStartUpPosted)
        return noErr;
    // Set before the work, so later calls post nothing even if this one fails.
    gStartUpPosted = true;
    AppleEvent event;
    OSErr result = AECreateAppleEvent(
        kCoreEventClass, fileCount > 0 ? kAEOpenDocuments : kAEOpenApplication, &event);
    if (result != noErr)
        return result;
    if (fileCount > 0) {
        AEDescList list;
        result = AECreateList(&list);
        // Index 0 appends, so the files keep their order; the first failure ends the loop.
        for (int32_t i = 0; result == noErr && i < fileCount; ++i)
            result = AEPutPtr(&list, 0, typeFSS, &files[i], int32_t(sizeof(FSSpec)));
        if (result == noErr)
            result = AEPutParamDesc(&event, keyDirectObject, &list);
        // The event holds its own copy of the list by now, so this one is freed on success and
        // failure alike.
        AEDisposeDesc(&list);
    }
    if (result == noErr)
        result = PostAppleEvent(&event);
    AEDisposeDesc(&event);
    return result;
}

namespace {

bool IsQuitEvent(const AppleEvent& event) {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    DescType type = 0;
    int32_t size = 0;
    return AEGetAttributePtr(&event, keyEventClassAttr, typeType, &type, &eventClass,
                             int32_t(sizeof eventClass), &size) == noErr &&
           AEGetAttributePtr(&event, keyEventIDAttr, typeType, &type, &eventID,
                             int32_t(sizeof eventID), &size) == noErr &&
           eventClass == kCoreEventClass && eventID == kAEQuitApplication;
}

} // namespace

bool IsQuitPending() {
    CheckQuitSignal();
    // Only looks: a quit found here stays queued, so repeated calls keep returning true until it
    // is processed.
    for (const AppleEvent& event : AppleEventQueue())
        if (IsQuitEvent(event))
            return true;
    return false;
}

void InstallQuitSignalHandlers() {
    // Creates the descriptor before a signal can arrive, since the handler cannot make it.
    EventWakeDescriptor();
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
}

void PostQuitAppleEvent() {
    AppleEvent event;
    if (AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, &event) != noErr)
        return;
    PostAppleEvent(&event);
    AEDisposeDesc(&event);
}
