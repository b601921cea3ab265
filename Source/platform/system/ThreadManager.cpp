// Cooperative threads over getcontext, makecontext and swapcontext. Stack switches are
// announced to AddressSanitizer when the build uses it.
#include "ThreadManager.h"

#include <cstdlib>
#include <map>
#include <memory>

#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Runs cooperative threads, each on its own heap stack, with one table holding their contexts and
// the current and previous IDs. NewThread only prepares a context; the first YieldToThread to it
// enters Trampoline, which runs the body, stores its result and goes back to the main thread.
// Control changes hands only in SwitchTo, which calls the leaving thread's out routine before the
// switch and the arriving thread's in routine after it. A finished thread keeps its entry and
// stack until DisposeThread.
#define VISTREL_ASAN_FIBERS 1
#endif

namespace {

struct Switcher {
    ThreadSwitchProcPtr proc = nullptr;
    void* parameter = nullptr;
};

struct Thread {
    ucontext_t context{};
    std::unique_ptr<char[]> stack;
    std::size_t stackSize = 0;
    ThreadEntryProcPtr entry = nullptr;
    void* parameter = nullptr;
    void** result = nullptr;
    Switcher in;
    Switcher out;
    bool finished = false;
    // Stack bounds and fake-stack slot that AddressSanitizer is told about on a switch.
    const void* stackBottom = nullptr;
    std::size_t stackBytes = 0;
    void* fakeStack = nullptr;
};

struct Threads {
    // A map keeps each Thread at a fixed address while others come and go; saved contexts and the
    // pointers held across a switch rely on that.
    std::map<ThreadID, Thread> table;
    ThreadID current = kApplicationThreadID;
    ThreadID previous = kNoThreadID;
    ThreadID nextID = kApplicationThreadID + 1;
    Threads() { table[kApplicationThreadID]; }
};

Threads& State() {
    static Threads threads;
    return threads;
}

Thread* Find(ThreadID id) {
    auto& table = State().table;
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

void Notify(const Switcher& switcher, ThreadID id) {
    if (switcher.proc)
        switcher.proc(id, switcher.parameter);
}

#ifdef VISTREL_ASAN_FIBERS
void StartSwitch(Thread& from, Thread& to) {
    // A null slot tells AddressSanitizer that the leaving stack is done, so it frees its fake
    // stack.
    __sanitizer_start_switch_fiber(from.finished ? nullptr : &from.fakeStack, to.stackBottom,
                                   to.stackBytes);
}
void FinishSwitch(void* fakeStack) {
    const void* bottom = nullptr;
    std::size_t size = 0;
    __sanitizer_finish_switch_fiber(fakeStack, &bottom, &size);
    Thread* previous = Find(State().previous);
    // The main thread's stack was not allocated here, so its bounds are learned when it is first
    // left.
    if (previous && !previous->stackBottom) {
        previous->stackBottom = bottom;
        previous->stackBytes = size;
    }
}
#else
void StartSwitch(Thread&, Thread&) {}
void FinishSwitch(void*) {}
#endif

// toID must be in the table and not be the current thread.
void SwitchTo(ThreadID toID) {
    Threads& state = State();
    ThreadID fromID = state.current;
    Thread* from = Find(fromID);
    Thread* to = Find(toID);
    Notify(from->out, fromID);
    state.previous = fromID;
    state.current = toID;
    StartSwitch(*from, *to);
    swapcontext(&from->context, &to->context);
    // Runs only when something switches back here, and by then current names this thread again:
    // after main yields to A and A yields back, it is main.
    FinishSwitch(Find(state.current)->fakeStack);
    Notify(Find(state.current)->in, state.current);
}

void Trampoline() {
    // A first entry has no saved fake stack to restore.
    FinishSwitch(nullptr);
    ThreadID id = State().current;
    Thread* self = Find(id);
    Notify(self->in, id);
    void* value = self->entry(self->parameter);
    self = Find(id);
    if (self->result)
        *self->result = value;
    // Set before the switch, so that YieldToThread refuses this thread from now on.
    self->finished = true;
    // The body returned without yielding away for good: the main thread takes over.
    SwitchTo(kApplicationThreadID);
}

} // namespace

OSErr GetCurrentThread(ThreadID* current) {
    *current = State().current;
    return noErr;
}

OSErr NewThread(ThreadStyle style, ThreadEntryProcPtr entry, void* parameter, std::size_t stackSize,
                uint32_t, void** result, ThreadID* thread) {
    if (style != kCooperativeThread || !entry || !thread)
        return paramErr;
    Threads& state = State();
    // IDs count up and are not given out again on disposal, so an old ID does not reach a newer
    // thread.
    ThreadID id = state.nextID++;
    Thread& created = state.table[id];
    created.stackSize = stackSize ? stackSize : cDefaultThreadStackSize;
    created.stack.reset(new char[created.stackSize]);
    created.stackBottom = created.stack.get();
    created.stackBytes = created.stackSize;
    created.entry = entry;
    created.parameter = parameter;
    created.result = result;
    // makecontext only alters a context that getcontext has filled in.
    getcontext(&created.context);
    created.context.uc_stack.ss_sp = created.stack.get();
    created.context.uc_stack.ss_size = created.stackSize;
    // No successor is needed, because Trampoline leaves through SwitchTo and does not return.
    created.context.uc_link = nullptr;
    makecontext(&created.context, Trampoline, 0);
    *thread = id;
    return noErr;
}

OSErr DisposeThread(ThreadID thread, void*, bool) {
    // Erasing frees the stack, which the running thread still stands on; the main thread must stay
    // because finished threads switch to it.
    if (thread == kApplicationThreadID || thread == State().current)
        return threadProtocolErr;
    return State().table.erase(thread) ? noErr : threadNotFoundErr;
}

OSErr YieldToThread(ThreadID thread) {
    Thread* to = Find(thread);
    if (!to || to->finished)
        return threadNotFoundErr;
    // Yielding to oneself succeeds without running the switch routines.
    if (thread != State().current)
        SwitchTo(thread);
    return noErr;
}

// True for inOrOut sets the routine run on arrival, false the one run on leaving; a null proc
// turns it off.
OSErr SetThreadSwitcher(ThreadID thread, ThreadSwitchProcPtr proc, void* parameter, bool inOrOut) {
    Thread* target = Find(thread);
    if (!target)
        return threadNotFoundErr;
    (inOrOut ? target->in : target->out) = Switcher{proc, parameter};
    return noErr;
}
