// The reference managers that count the uses of a collection's items: the standard one,
// which marks an item used in its cache while any use is counted, and a dummy one that
// keeps a single total for all items.
#pragma once

#include <cstdint>

class MMResourceCache;

class MMReferenceManager {
public:
    virtual ~MMReferenceManager() = default;
    virtual int16_t GetCount() const = 0;
    virtual void IncrementUse(int16_t index) = 0;
    virtual void DecrementUse(int16_t index) = 0;
    virtual uint16_t GetUseCount(int16_t index) const = 0;
};

// Indices outside the cache's range are ignored and count no use.
class MMStandardReferenceManager : public MMReferenceManager {
public:
    explicit MMStandardReferenceManager(MMResourceCache& cache);
    MMStandardReferenceManager(MMStandardReferenceManager const&) = delete;
    MMStandardReferenceManager& operator=(MMStandardReferenceManager const&) = delete;
    ~MMStandardReferenceManager() override;

    int16_t GetCount() const override { return mCount; }
    // The first use marks the item used in the cache.
    void IncrementUse(int16_t index) override;
    // The last release marks it unused; a release without a use changes nothing.
    void DecrementUse(int16_t index) override;
    uint16_t GetUseCount(int16_t index) const override;

private:
    bool IsValidIndex(int16_t index) const { return index >= 0 && index < mCount; }

    int16_t mCount;
    uint16_t* mUseCounts;    // owned, one per item
    MMResourceCache& mCache; // borrowed: outlives the manager
};

class MMDummyReferenceManager : public MMReferenceManager {
public:
    explicit MMDummyReferenceManager(uint16_t count) : mCount(count) {}

    int16_t GetCount() const override { return int16_t(mCount); }
    void IncrementUse(int16_t) override { ++mTotal; }
    void DecrementUse(int16_t) override {
        if (mTotal > 0)
            --mTotal;
    }
    // The total of all items, at most 32767.
    uint16_t GetUseCount(int16_t) const override {
        return uint16_t(mTotal < cMaximumUseCount ? mTotal : cMaximumUseCount);
    }

private:
    static constexpr uint32_t cMaximumUseCount = 32767;

    uint16_t mCount;
    uint32_t mTotal = 0;
};
