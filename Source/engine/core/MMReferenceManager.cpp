// The standard reference manager's use counts and the marks they set in the cache.
#include "MMReferenceManager.h"

#include "ALMemtools.h"
#include "MMResourceCache.h"

MMStandardReferenceManager::MMStandardReferenceManager(MMResourceCache& cache)
    : mCount(cache.GetCount()), mCache(cache) {
    mUseCounts =
        ALMemtoolsTemplateNewArray(static_cast<uint16_t*>(nullptr), uint32_t(mCount),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
    for (int16_t index = 0; index < mCount; ++index)
        mUseCounts[index] = 0;
}

MMStandardReferenceManager::~MMStandardReferenceManager() {
    ALMemtoolsTemplateDeleteArray(mUseCounts);
}

void MMStandardReferenceManager::IncrementUse(int16_t index) {
    // MMReference passes its index on unchecked, so its default of -1 can arrive here.
    if (!IsValidIndex(index))
        return;
    // The cache hears of the step from 0 to 1 alone: three uses followed by three releases make
    // one Used call and one Unused call.
    if (++mUseCounts[index] == 1)
        mCache.Used(index);
}

void MMStandardReferenceManager::DecrementUse(int16_t index) {
    // The count is unsigned, so a release at 0 would wrap it to 65535 and leave the item with uses
    // that nobody holds.
    if (!IsValidIndex(index) || mUseCounts[index] == 0)
        return;
    if (--mUseCounts[index] == 0)
        mCache.Unused(index);
}

uint16_t MMStandardReferenceManager::GetUseCount(int16_t index) const {
    return IsValidIndex(index) ? mUseCounts[index] : 0;
}
