// Stands in for the Thread Manager: cooperative threads that switch only when one yields
// to another, with switch-in and switch-out notifications. Backed by ucontext.
// The thread that first calls into the layer is the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PlatformTypes.h"

using ThreadID = uint32_t;
using ThreadEntryProcPtr = void* (*)(void* parameter);
using ThreadSwitchProcPtr = void (*)(ThreadID thread, void* parameter);

enum : ThreadID {
    kNoThreadID = 0,
    kApplicationThreadID = 1,
};

enum ThreadStyle : uint32_t {
    kCooperativeThread = 1,
};

enum ThreadOptions : uint32_t {
    kNewSuspend = 1u << 0,
    kUsePremadeThread = 1u << 1,
};

// Stack size used when a caller asks for 0.
constexpr std::size_t cDefaultThreadStackSize = 256 * 1024;

OSErr GetCurrentThread(ThreadID* current);
// Creates a thread that runs entry(parameter) when first yielded to. When entry returns,
// the thread ends and control goes to the main thread.
OSErr NewThread(ThreadStyle style, ThreadEntryProcPtr entry, void* parameter, std::size_t stackSize,
                uint32_t options, void** result, ThreadID* thread);
// Releases a thread that is not running. recycle is accepted and changes nothing.
OSErr DisposeThread(ThreadID thread, void* result, bool recycle);
// Switches to the given thread; returns when some thread yields back.
OSErr YieldToThread(ThreadID thread);
// Installs the routine called when the thread is switched in (inOrOut true) or out.
OSErr SetThreadSwitcher(ThreadID thread, ThreadSwitchProcPtr proc, void* parameter, bool inOrOut);
