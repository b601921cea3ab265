// The allocation unit: the allocator slots, every form of operator new and delete over the
// C library's heap, and the master scope whose construction brings the platform layer up
// before the program's entry point runs.
#include "ALMemtools.h"

#include <cstdlib>
#include <new>

#include "ALExit.h"
#include "ALMemtoolsEntryPoint.h"

ALAllocator* ALMemtools::defaultSafeAllocator = nullptr;
ALAllocator* ALMemtools::defaultUnsafeAllocator = nullptr;

ALMemtoolsContext lastUsefulContext = {nullptr, nullptr, 0};

int32_t ALMemtoolsEntryPoint::mState = ALMemtoolsEntryPoint::cNotStarted;
ALCriticalSection ALMemtoolsEntryPoint::mCriticalSection;

namespace {

// The first scope of the process; it takes no lock and closes the master phase at exit.
ALMemtoolsEntryPoint masterScope(true);

void* HeapAllocate(std::size_t size, ALMemtools::Policy policy) {
    void* block = std::malloc(size ? size : 1);
    if (!block && policy != ALMemtools::cMayFail)
        ALExit();
    return block;
}

} // namespace

void* operator new(std::size_t size, ALAllocator*, ALMemtools::Policy policy) noexcept {
    return HeapAllocate(size, policy);
}

void* operator new[](std::size_t size, ALAllocator*, ALMemtools::Policy policy) noexcept {
    return HeapAllocate(size, policy);
}

void operator delete(void* block, ALAllocator*, ALMemtools::Policy) noexcept {
    std::free(block);
}

void operator delete[](void* block, ALAllocator*, ALMemtools::Policy) noexcept {
    std::free(block);
}

// The plain forms: served by the same heap; a failure ends the program.
void* operator new(std::size_t size) {
    return HeapAllocate(size, ALMemtools::cMustSucceed);
}
void* operator new[](std::size_t size) {
    return HeapAllocate(size, ALMemtools::cMustSucceed);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return HeapAllocate(size, ALMemtools::cMayFail);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return HeapAllocate(size, ALMemtools::cMayFail);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
