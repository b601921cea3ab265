/*
 * Serves heap blocks through an allocator object or, when none is given, straight from the C heap.
 * DoHeapAllocation asks for extra room in front, stores the allocator pointer there and returns
 * the address behind it; DoHeapDeallocation steps back, reads the pointer and returns the whole
 * block the same way. An allocator must therefore outlive the blocks that carry its pointer.
 */
#include "ALAllocator.h"

#include <cstdlib>
#include <cstring>

#include "ALExit.h"
#include "ALMemtoolsEntryPoint.h"

namespace {

// The header keeps the block behind it aligned for any type.
constexpr std::size_t cHeaderSize = alignof(std::max_align_t);

} // namespace

ALAllocator::ALAllocator() {
    ALMemtoolsEntryPoint scope(false);
}

ALAllocator::~ALAllocator() {
    ALMemtoolsEntryPoint scope(false);
    PrepareForDestruction();
}

void* ALAllocator::Allocate(std::size_t size, const ALMemtoolsContext&) {
    ALMemtoolsEntryPoint scope(false);
    // A zero size asks for one byte, since malloc(0) may return null, which would look like an
    // exhausted heap.
    return std::malloc(size ? size : 1);
}

void ALAllocator::Deallocate(void* block, const ALMemtoolsContext&) {
    ALMemtoolsEntryPoint scope(false);
    std::free(block);
}

void ALAllocator::PrepareForDestruction() {
    ALMemtoolsEntryPoint scope(false);
}

void* ReallyAllocate(ALAllocator* allocator, std::size_t size, const ALMemtoolsContext& context) {
    if (allocator)
        return allocator->Allocate(size, context);
    return std::malloc(size ? size : 1);
}

void* DoHeapAllocation(ALAllocator* allocator, std::size_t size, ALMemtools::Form,
                       ALMemtools::Policy policy, const ALMemtoolsContext& context) {
    char* block = nullptr;
    // Without this test a size near SIZE_MAX would wrap to a tiny request; block stays null
    // instead and takes the failure path.
    if (size <= SIZE_MAX - cHeaderSize)
        block = static_cast<char*>(ReallyAllocate(allocator, size + cHeaderSize, context));
    if (!block) {
        if (policy != ALMemtools::cMayFail)
            ALExit();
        return nullptr;
    }
    std::memcpy(block, &allocator, sizeof allocator);
    return block + cHeaderSize;
}

void ReallyDeallocate(ALAllocator* allocator, char* block, const ALMemtoolsContext& context) {
    if (allocator)
        allocator->Deallocate(block, context);
    else
        std::free(block);
}

void DoHeapDeallocation(char* block) {
    if (!block)
        return;
    // Valid only for an address that DoHeapAllocation returned, as other blocks have no header in
    // front.
    char* start = block - cHeaderSize;
    ALAllocator* allocator = nullptr;
    std::memcpy(&allocator, start, sizeof allocator);
    ALMemtoolsContext context = lastUsefulContext;
    ReallyDeallocate(allocator, start, context);
}
