// The allocation layer: the allocator slots and policy that every allocation names, the
// allocation forms of operator new, and the typed array functions. Every form is served by
// the process heap; the policy decides only what happens when the heap is exhausted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

class ALAllocator;

namespace ALMemtools {

enum Policy : int32_t {
    cMayFail = 0,     // the caller tests the result for null
    cMustSucceed = 1, // a failure ends the program through ALExit
};

// Taken by the header-carrying routine; selects nothing.
enum Form : int32_t {
    cObjectForm = 0,
    cArrayForm = 1,
};

extern ALAllocator* defaultSafeAllocator;
extern ALAllocator* defaultUnsafeAllocator;

} // namespace ALMemtools

// Where an allocation was asked for, for debugging.
struct ALMemtoolsContext {
    const char* text;
    const char* place;
    int32_t line;
};

extern ALMemtoolsContext lastUsefulContext;

// noexcept: these forms report a failure with null, so the language must not assume that
// they never return it (a new-expression then tests the result before constructing).
void* operator new(std::size_t size, ALAllocator* allocator, ALMemtools::Policy policy) noexcept;
void* operator new[](std::size_t size, ALAllocator* allocator, ALMemtools::Policy policy) noexcept;
// Called only when a constructor of a placed object throws; nothing here throws.
void operator delete(void* block, ALAllocator* allocator, ALMemtools::Policy policy) noexcept;
void operator delete[](void* block, ALAllocator* allocator, ALMemtools::Policy policy) noexcept;

// One T from the safe allocator with the must-succeed policy, built from the arguments: a
// failure ends the program through ALExit, so the result is never null. The type's
// constructor must be reachable from here (a class that keeps it private says the new
// expression itself).
template <class T, class... Arguments> T* ALNewMustSucceed(Arguments&&... arguments) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(std::forward<Arguments>(arguments)...);
}

// Raw storage for count elements of T; runs no constructors. With cMayFail the result may
// be null, also when count * sizeof(T) does not fit in memory.
template <class T>
T* ALMemtoolsTemplateNewArray(T*, uint32_t count, ALAllocator* allocator,
                              ALMemtools::Policy policy) {
    std::size_t bytes = std::size_t(count) * sizeof(T);
    return static_cast<T*>(operator new[](bytes, allocator, policy));
}

// Releases storage from ALMemtoolsTemplateNewArray; runs no destructors; null does nothing.
template <class T> void ALMemtoolsTemplateDeleteArray(T* block) {
    if (block)
        operator delete[](static_cast<void*>(block));
}
