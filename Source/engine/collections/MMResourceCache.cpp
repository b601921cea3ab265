// The cache's pages of entries, its block allocator, locking, the use clock and the
// least-recently-used eviction across the chain of caches.
#include "MMResourceCache.h"

#include <cstddef>
#include <new>

#include "ALMemtools.h"

// Shares one use clock, one byte total and one budget among all caches, which are linked from
// head. Allocate drops the item's old block, evicts until the budget fits, then asks the block
// hook and evicts again when that fails. Eviction searches the whole chain, so a request in one
// cache can free a block of another. Locking takes a block out of that search, and unlocking
// stamps it with the clock that orders the search.
MMResourceCache* MMResourceCache::head = nullptr;
uint32_t MMResourceCache::time = 0;
uint32_t MMResourceCache::currentlyAllocatedMemory = 0;
uint32_t MMResourceCache::maximumAllocatedMemory = 0;

namespace {

constexpr uint32_t cClockScaleThreshold = 0x80000000u;
constexpr int cClockScaleShift = 16;

// A heap block: this header, padded to keep the bytes behind it aligned, then the data.
// The handle is the address of the header's first member, the pointer to the data.
struct BlockHeader {
    char* master;
    int32_t size;
    bool locked;
};

// Rounds the header up to a multiple of the strictest alignment: 12 bytes with an alignment of 16
// give (12 + 15) / 16 * 16 = 16.
constexpr std::size_t cHeaderSize = (sizeof(BlockHeader) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

BlockHeader* HeaderOf(char** handle) {
    return reinterpret_cast<BlockHeader*>(handle);
}

// Rounds up: 300 items give (300 + 255) / 256 = 2 pages, 256 give 1 and 0 give 0. The sum is
// computed as int, so 32767 items do not overflow it.
int16_t PageCountFor(int16_t itemCount) {
    return int16_t((itemCount + MMResourceCache::cItemsPerPage - 1) /
                   MMResourceCache::cItemsPerPage);
}

} // namespace

// mPageCount is computed from the clamped mItemCount, which works because the class declares
// mItemCount first and members are initialized in declaration order.
MMResourceCache::MMResourceCache(UUFixedSizeString<32> const& name, int16_t count)
    : mItemCount(count > 0 ? count : 0), mPageCount(PageCountFor(mItemCount)), mName(name) {
    mPages =
        ALMemtoolsTemplateNewArray(static_cast<ResourceCacheItem**>(nullptr), uint32_t(mPageCount),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
    for (int16_t page = 0; page < mPageCount; ++page) {
        int32_t size = GetPageSize(page);
        mPages[page] =
            ALMemtoolsTemplateNewArray(static_cast<ResourceCacheItem*>(nullptr), uint32_t(size),
                                       ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
        for (int32_t entry = 0; entry < size; ++entry)
            mPages[page][entry] = ResourceCacheItem{nullptr, 0, 0, time};
    }
    // Joins the chain only after the entries are set, because eviction and clock scaling read the
    // entries of each linked cache.
    mNext = head;
    head = this;
}

// Frees no item blocks: a derived class's Custom hooks can no longer be reached from here, and
// blocks left behind would stay in currentlyAllocatedMemory.
MMResourceCache::~MMResourceCache() {
    for (MMResourceCache** link = &head; *link; link = &(*link)->mNext) {
        if (*link == this) {
            *link = mNext;
            break;
        }
    }
    for (int16_t page = 0; page < mPageCount; ++page)
        ALMemtoolsTemplateDeleteArray(mPages[page]);
    ALMemtoolsTemplateDeleteArray(mPages);
}

int32_t MMResourceCache::GetPageSize(int16_t page) const {
    if (page < 0 || page >= mPageCount)
        return 0;
    // With 300 items, page 0 has a remainder of 300 and gets 256 entries; page 1 gets 300 - 256 =
    // 44.
    int32_t remainder = mItemCount - int32_t(page) * cItemsPerPage;
    return remainder < cItemsPerPage ? remainder : cItemsPerPage;
}

MMResourceCache::ResourceCacheItem* MMResourceCache::Item(int16_t index) const {
    if (index < 0 || index >= mItemCount)
        return nullptr;
    return &mPages[index / cItemsPerPage][index % cItemsPerPage];
}

bool MMResourceCache::HasFlags(int16_t index, uint16_t flags) const {
    ResourceCacheItem* item = Item(index);
    return item && (item->flags & flags) != 0;
}

void MMResourceCache::SetFlags(int16_t index, uint16_t flags) {
    if (ResourceCacheItem* item = Item(index))
        item->flags = uint16_t(item->flags | flags);
}

void MMResourceCache::ClearFlags(int16_t index, uint16_t flags) {
    if (ResourceCacheItem* item = Item(index))
        item->flags = uint16_t(item->flags & ~flags);
}

bool MMResourceCache::FitsBudget(uint32_t extra) {
    // The sum is made in 64 bits, since 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and seem
    // to fit.
    return maximumAllocatedMemory == 0 ||
           uint64_t(currentlyAllocatedMemory) + extra <= maximumAllocatedMemory;
}

bool MMResourceCache::Allocate(int16_t index, int32_t size) {
    ResourceCacheItem* item = Item(index);
    // A locked block is in use by whoever locked it, so it is not freed here.
    if (!item || size < 0 || item->lockCount > 0)
        return false;
    // The old block goes first, so its bytes count toward the room needed; if the request then
    // fails, the item is left without a block.
    Deallocate(index);
    while (!FitsBudget(uint32_t(size))) {
        if (DeallocateSomething() == 0)
            return false;
    }
    bool allocated = AllocateBlock(*item, index, size);
    item->lastUseTime = GetNextTime();
    item->lockCount = 0;
    item->flags = uint16_t(item->flags & ~cPurged);
    return allocated;
}

// Tries again after every eviction, until the heap gives the block or nothing can go.
bool MMResourceCache::AllocateBlock(ResourceCacheItem& item, int16_t index, int32_t size) {
    // The item has no handle during this loop, so eviction cannot choose it.
    for (;;) {
        if (char** handle = CustomAllocateMemory(index, size)) {
            // Adds what the size hook reports, not size, because Deallocate subtracts through the
            // same hook; an override must give the same value both times or the total drifts.
            currentlyAllocatedMemory += uint32_t(CustomGetSizeFromResourceHandle(index, handle));
            item.handle = handle;
            return true;
        }
        if (DeallocateSomething() == 0)
            return false;
    }
}

void MMResourceCache::Deallocate(int16_t index) {
    ResourceCacheItem* item = Item(index);
    if (!item)
        return;
    // Cleared before the handle test, so that a purged item, which has no block, loses the mark
    // too.
    item->flags = uint16_t(item->flags & ~cPurged);
    if (!item->handle)
        return;
    currentlyAllocatedMemory -= uint32_t(CustomGetSizeFromResourceHandle(index, item->handle));
    CustomDeallocateMemory(index, item->handle);
    item->handle = nullptr;
}

void MMResourceCache::DeallocateItems() {
    for (int16_t index = 0; index < mItemCount; ++index)
        Deallocate(index);
}

int32_t MMResourceCache::Purge(int16_t index) {
    ResourceCacheItem* item = Item(index);
    if (!item || !item->handle || item->lockCount > 0)
        return 0;
    int32_t size = CustomGetSizeFromResourceHandle(index, item->handle);
    Deallocate(index);
    // Must follow Deallocate, which clears this mark.
    item->flags = uint16_t(item->flags | cPurged);
    return size;
}

bool MMResourceCache::LockItem(int16_t index) {
    ResourceCacheItem* item = Item(index);
    if (!item || !item->handle)
        return false;
    // Only the first lock reaches the hook; nested locks just count, and UnlockItem calls the
    // matching hook when the count is back at 0.
    if (item->lockCount > 0) {
        ++item->lockCount;
        return true;
    }
    if (!CustomLockMemory(index, item->handle))
        return false;
    item->lockCount = 1;
    return true;
}

void MMResourceCache::UnlockItem(int16_t index) {
    ResourceCacheItem* item = Item(index);
    if (!item || item->lockCount == 0)
        return;
    --item->lockCount;
    item->lastUseTime = GetNextTime();
    if (item->lockCount == 0 && item->handle)
        CustomUnlockMemory(index, item->handle);
}

uint16_t MMResourceCache::GetLockCount(int16_t index) const {
    ResourceCacheItem* item = Item(index);
    return item ? item->lockCount : 0;
}

char** MMResourceCache::GetResourceHandle(int16_t index) const {
    ResourceCacheItem* item = Item(index);
    return item ? item->handle : nullptr;
}

char* MMResourceCache::GetPointer(int16_t index) {
    ResourceCacheItem* item = Item(index);
    return item && item->handle ? CustomDereferenceMemory(index, item->handle) : nullptr;
}

int32_t MMResourceCache::GetMemorySize(int16_t index) {
    ResourceCacheItem* item = Item(index);
    return item && item->handle ? CustomGetSizeFromResourceHandle(index, item->handle) : 0;
}

uint32_t MMResourceCache::GetLastUseTime(int16_t index) const {
    ResourceCacheItem* item = Item(index);
    return item ? item->lastUseTime : 0;
}

bool MMResourceCache::IsAllocated(int16_t index) const {
    ResourceCacheItem* item = Item(index);
    return item && item->handle;
}

void MMResourceCache::Unused(int16_t index) {
    ClearFlags(index, cUsed);
    // Purge refuses a locked item, so its block stays, and the last unlock does not free it
    // either.
    if (IsAutoPurge(index))
        Purge(index);
}

// Newest cache first, highest index first; of equal times the first met stays.
MMResourceCache::Candidate MMResourceCache::FindEvictionCandidate(bool usedToo) {
    Candidate best{nullptr, -1};
    uint32_t bestTime = 0;
    for (MMResourceCache* cache = head; cache; cache = cache->mNext) {
        for (int16_t index = int16_t(cache->mItemCount - 1); index >= 0; --index) {
            ResourceCacheItem const& item = *cache->Item(index);
            bool evictable = item.handle && item.lockCount == 0 &&
                             (item.flags & (cValuable | cAlsoValuable)) == 0 &&
                             (usedToo || (item.flags & cUsed) == 0);
            // With times 7, 3, 3 at indexes 0 to 2, index 2 is met first, index 1 is not strictly
            // older and index 0 is newer, so index 2 goes.
            if (evictable && (!best.cache || item.lastUseTime < bestTime)) {
                best = Candidate{cache, index};
                bestTime = item.lastUseTime;
            }
        }
    }
    return best;
}

// No block is protected from eviction here: the heap has no grow-zone callback.
int32_t MMResourceCache::DeallocateSomething() {
    // Age counts only within a pass: an unused block of time 90 is evicted ahead of a used one of
    // time 5.
    Candidate candidate = FindEvictionCandidate(false);
    if (!candidate.cache)
        candidate = FindEvictionCandidate(true);
    return candidate.cache ? candidate.cache->Purge(candidate.index) : 0;
}

void MMResourceCache::SetMaximumAllocatedMemory(uint32_t maximum) {
    maximumAllocatedMemory = maximum;
    while (maximumAllocatedMemory != 0 && currentlyAllocatedMemory > maximumAllocatedMemory) {
        // Locked and valuable blocks can hold the total above the budget; the loop then gives up
        // instead of spinning.
        if (DeallocateSomething() == 0)
            break;
    }
}

uint32_t MMResourceCache::GetNextTime() {
    // Scaling starts at the top bit, long before the 32-bit clock could wrap to 0 and make the
    // newest blocks look oldest.
    if (time & cClockScaleThreshold)
        ScaleDownTimes();
    return time++;
}

// Keeps the order of the times (equal ones may merge) and every time below the clock.
void MMResourceCache::ScaleDownTimes() {
    // A time of 0x7FFFFFFF becomes 0x7FFF while the clock goes from 0x80000000 to 0x8000; times
    // 0x12340001 and 0x1234FFFF both become 0x1234.
    for (MMResourceCache* cache = head; cache; cache = cache->mNext) {
        for (int16_t index = 0; index < cache->mItemCount; ++index)
            cache->Item(index)->lastUseTime >>= cClockScaleShift;
    }
    time >>= cClockScaleShift;
}

char** MMResourceCache::CustomAllocateMemory(int16_t, int32_t size) {
    if (size < 0)
        return nullptr;
    // Allowed to fail, unlike the page tables, since AllocateBlock answers a null by evicting and
    // trying again.
    char* raw = ALMemtoolsTemplateNewArray(
        static_cast<char*>(nullptr), uint32_t(cHeaderSize + std::size_t(size)),
        ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
    if (!raw)
        return nullptr;
    // The header sits at the start of raw, so the handle is also the address that
    // CustomDeallocateMemory gives back.
    BlockHeader* header = new (raw) BlockHeader{raw + cHeaderSize, size, false};
    return &header->master;
}

void MMResourceCache::CustomDeallocateMemory(int16_t, char** handle) {
    BlockHeader* header = HeaderOf(handle);
    char* raw = reinterpret_cast<char*>(header);
    header->~BlockHeader();
    ALMemtoolsTemplateDeleteArray(raw);
}

bool MMResourceCache::CustomLockMemory(int16_t, char** handle) {
    if (!*handle)
        return false;
    HeaderOf(handle)->locked = true;
    return true;
}

void MMResourceCache::CustomUnlockMemory(int16_t, char** handle) {
    HeaderOf(handle)->locked = false;
}

char* MMResourceCache::CustomDereferenceMemory(int16_t, char** handle) {
    return *handle;
}

int32_t MMResourceCache::CustomGetSizeFromResourceHandle(int16_t, char** handle) {
    return HeaderOf(handle)->size;
}
