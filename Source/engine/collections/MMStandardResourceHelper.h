// MMStandardResourceHelperBase: the two-phase loading of a cache's used items (reserve and
// lock every block, then read them) and the unloading of unused ones; the template
// MMStandardResourceHelper hands the reserving and reading to a loader.
#pragma once

#include <cstdint>

class MMResourceCache;

class MMStandardResourceHelperBase {
public:
    explicit MMStandardResourceHelperBase(MMResourceCache& cache);
    MMStandardResourceHelperBase(MMStandardResourceHelperBase const&) = delete;
    MMStandardResourceHelperBase& operator=(MMStandardResourceHelperBase const&) = delete;
    virtual ~MMStandardResourceHelperBase();

    // Locks every used item, reserving a block for those not in memory; on a failure
    // undoes the pass and answers false.
    bool BeginLoadingUsed();
    // Reads the reserved items when ok, and unlocks every block of the pass; a block that
    // holds nothing read is freed.
    void EndLoadingUsed(bool ok);
    // Frees every item that is neither used nor locked.
    void DoUnloadUnused();

    // Reserves a block of the item's size and locks it.
    virtual bool AllocateAndLockItem(int16_t index) = 0;
    // Reads the item into its locked block.
    virtual bool RefreshItem(int16_t index) = 0;

private:
    enum LoadStateEnum : uint8_t {
        cUntouched = 0,
        cAlreadyLoaded = 1, // locked by the pass, was in memory
        cReserved = 2,      // allocated and locked by the pass, not yet read
    };

    void UndoPass();
    void FreeLoadState();

    int16_t mCount;
    MMResourceCache& mCache;       // borrowed: outlives the helper
    uint8_t* mLoadState = nullptr; // owned, one per item, only while a pass runs
};

template <class Loader> class MMStandardResourceHelper : public MMStandardResourceHelperBase {
public:
    MMStandardResourceHelper(MMResourceCache& cache, Loader& loader)
        : MMStandardResourceHelperBase(cache), mLoader(loader) {}

    bool AllocateAndLockItem(int16_t index) override { return mLoader.AllocateAndLockItem(index); }
    bool RefreshItem(int16_t index) override { return mLoader.RefreshItem(index); }

private:
    Loader& mLoader; // borrowed: the loader owns the helper
};
