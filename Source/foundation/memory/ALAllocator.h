// The allocator interface that allocations name. In this system the heap serves every
// form and nothing calls Allocate or Deallocate; constructing an allocator brings the
// platform layer up when nothing did so before.
#pragma once

#include <cstddef>

#include "ALMemtools.h"

class ALAllocator {
public:
    ALAllocator();
    virtual ~ALAllocator();
    ALAllocator(const ALAllocator&) = delete;
    ALAllocator& operator=(const ALAllocator&) = delete;

    // size bytes from the heap, or null when the heap is exhausted.
    virtual void* Allocate(std::size_t size, const ALMemtoolsContext& context);
    virtual void Deallocate(void* block, const ALMemtoolsContext& context);

protected:
    void PrepareForDestruction();
};

// The header-carrying routines: a block remembers the allocator that served it in a
// pointer-sized word in front of it. Nothing in the system calls them.
void* ReallyAllocate(ALAllocator* allocator, std::size_t size, const ALMemtoolsContext& context);
void* DoHeapAllocation(ALAllocator* allocator, std::size_t size, ALMemtools::Form form,
                       ALMemtools::Policy policy, const ALMemtoolsContext& context);
void ReallyDeallocate(ALAllocator* allocator, char* block, const ALMemtoolsContext& context);
void DoHeapDeallocation(char* block);
