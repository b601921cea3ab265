// A resource cache over a small simulated heap, so that tests can run memory short, and
// that frees its blocks when it goes, as the caches' owners do.
#pragma once

#include <cstdint>

#include "MMResourceCache.h"

struct FakeHeap {
    uint32_t capacity = 0xFFFFFFFFu;
    uint32_t used = 0;
};

class TestCache : public MMResourceCache {
public:
    TestCache(const char* name, int16_t count, FakeHeap* heap = nullptr)
        : MMResourceCache(UUFixedSizeString<32>(name), count), mHeap(heap) {}
    ~TestCache() override { DeallocateItems(); }

    // Allocates the item and stamps its use time with the given clock value.
    bool AllocateAt(int16_t index, int32_t size, uint32_t useTime) {
        time = useTime;
        return Allocate(index, size);
    }

protected:
    char** CustomAllocateMemory(int16_t index, int32_t size) override {
        if (mHeap && uint64_t(mHeap->used) + uint32_t(size) > mHeap->capacity)
            return nullptr;
        if (mHeap)
            mHeap->used += uint32_t(size);
        return MMResourceCache::CustomAllocateMemory(index, size);
    }
    void CustomDeallocateMemory(int16_t index, char** handle) override {
        if (mHeap)
            mHeap->used -= uint32_t(CustomGetSizeFromResourceHandle(index, handle));
        MMResourceCache::CustomDeallocateMemory(index, handle);
    }

private:
    FakeHeap* mHeap; // borrowed: the test's
};
