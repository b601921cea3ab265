// MMResourceCache: the memory blocks of one collection's items, loaded on demand, locked
// while in use and evicted least recently used first, across every cache, when memory runs
// short or a budget is exceeded.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"

class MMResourceCache {
public:
    enum FlagEnum : uint16_t {
        cUsed = 1,
        cPurged = 2, // freed by the caches' own eviction
        cValuable = 4,
        cAlsoValuable = 8, // counts as valuable; nothing sets it
        cAutoPurge = 16,
    };

    struct ResourceCacheItem {
        char** handle; // null while no block is allocated
        uint16_t flags;
        uint16_t lockCount;
        uint32_t lastUseTime; // the use clock at the last allocation or unlock
    };

    static constexpr int32_t cItemsPerPage = 256;

    // Entries start without block at the use clock's current value; the cache joins the
    // head of the chain of caches. A negative count gives an empty cache.
    MMResourceCache(UUFixedSizeString<32> const& name, int16_t count);
    MMResourceCache(MMResourceCache const&) = delete;
    MMResourceCache& operator=(MMResourceCache const&) = delete;
    // Leaves the chain; the owner frees the items' blocks first (DeallocateItems).
    virtual ~MMResourceCache();

    // Every operation on an index outside 0 to count - 1 does nothing and answers false,
    // 0 or null.

    // A block of size bytes for the item, evicting other blocks while memory or the budget
    // is short; a block the item still had is freed first. The item ends unlocked. A locked
    // item is refused and keeps its block.
    bool Allocate(int16_t index, int32_t size);
    void Deallocate(int16_t index);
    void DeallocateItems();
    // Frees an unlocked item's block and marks it purged; returns the bytes freed.
    int32_t Purge(int16_t index);

    bool LockItem(int16_t index);
    // Pairs with a successful LockItem; the item's use time becomes the next clock value.
    void UnlockItem(int16_t index);
    uint16_t GetLockCount(int16_t index) const;

    char** GetResourceHandle(int16_t index) const;
    // The block's address; valid while the item is locked.
    char* GetPointer(int16_t index);
    int32_t GetMemorySize(int16_t index);
    uint32_t GetLastUseTime(int16_t index) const;

    bool IsAllocated(int16_t index) const;
    bool IsUsed(int16_t index) const { return HasFlags(index, cUsed); }
    bool WasPurged(int16_t index) const { return HasFlags(index, cPurged); }
    bool IsAutoPurge(int16_t index) const { return HasFlags(index, cAutoPurge); }
    bool IsValuable(int16_t index) const { return HasFlags(index, cValuable | cAlsoValuable); }
    void Used(int16_t index) { SetFlags(index, cUsed); }
    // Purges the item at once when it is marked auto-purge.
    void Unused(int16_t index);
    void SetAutoPurge(int16_t index) { SetFlags(index, cAutoPurge); }
    void ClearAutoPurge(int16_t index) { ClearFlags(index, cAutoPurge); }
    void MarkValuable(int16_t index) { SetFlags(index, cValuable); }
    void MarkNotValuable(int16_t index) { ClearFlags(index, cValuable); }

    int16_t GetCount() const { return mItemCount; }
    int16_t GetPageCount() const { return mPageCount; }
    int32_t GetPageSize(int16_t page) const;
    UUFixedSizeString<32> const& GetName() const { return mName; }

    // Evicts one block, the least recently used of all caches' unlocked, not valuable
    // blocks, preferring unused ones; returns the bytes freed, 0 when none could go.
    static int32_t DeallocateSomething();
    // Sets the budget (0 for none) and evicts until the allocated total fits it.
    static void SetMaximumAllocatedMemory(uint32_t maximum);
    // Blocks here never move, so there is nothing to compact.
    static void CompactMemory() {}
    // Returns the use clock and advances it; at 2^31 every time is scaled down by 2^16.
    static uint32_t GetNextTime();

    static MMResourceCache* head; // the chain of caches, newest first
    static uint32_t time;         // the use clock
    static uint32_t currentlyAllocatedMemory;
    static uint32_t maximumAllocatedMemory; // 0: no budget

protected:
    // The block allocator under the cache. The default blocks come from the process heap,
    // fail cleanly when it is short and never move; a handle is the address of the
    // block's pointer.
    virtual char** CustomAllocateMemory(int16_t index, int32_t size);
    virtual void CustomDeallocateMemory(int16_t index, char** handle);
    // False when the handle's block is gone.
    virtual bool CustomLockMemory(int16_t index, char** handle);
    virtual void CustomUnlockMemory(int16_t index, char** handle);
    virtual char* CustomDereferenceMemory(int16_t index, char** handle);
    virtual int32_t CustomGetSizeFromResourceHandle(int16_t index, char** handle);

private:
    struct Candidate {
        MMResourceCache* cache;
        int16_t index;
    };

    ResourceCacheItem* Item(int16_t index) const;
    bool HasFlags(int16_t index, uint16_t flags) const;
    void SetFlags(int16_t index, uint16_t flags);
    void ClearFlags(int16_t index, uint16_t flags);
    bool AllocateBlock(ResourceCacheItem& item, int16_t index, int32_t size);
    static bool FitsBudget(uint32_t extra);
    static Candidate FindEvictionCandidate(bool usedToo);
    static void ScaleDownTimes();

    ResourceCacheItem** mPages; // owned, and each page
    int16_t mItemCount;
    int16_t mPageCount;
    UUFixedSizeString<32> mName;
    MMResourceCache* mNext = nullptr; // the next older cache in the chain
};
