// Element types for container tests that count every construction and destruction, so
// that a test can show each element built and destroyed exactly once.
#pragma once

#include <cstdint>

struct LifetimeCounts {
    int32_t constructed = 0; // including copies
    int32_t destroyed = 0;
    int32_t destroyedTwice = 0;
    int32_t finalized = 0;
    int32_t Live() const { return constructed - destroyed; }
};

// A value with a key and a payload; copies count as constructions.
class CountedValue {
public:
    CountedValue(LifetimeCounts* counts, int32_t key, int32_t payload = 0)
        : mCounts(counts), mKey(key), mPayload(payload) {
        ++mCounts->constructed;
    }
    CountedValue(CountedValue const& source)
        : mCounts(source.mCounts), mKey(source.mKey), mPayload(source.mPayload) {
        ++mCounts->constructed;
    }
    CountedValue& operator=(CountedValue const& source) = default;
    ~CountedValue() {
        if (mAlive != cAlive)
            ++mCounts->destroyedTwice;
        else
            ++mCounts->destroyed;
        mAlive = 0;
    }

    int32_t Key() const { return mKey; }
    int32_t Payload() const { return mPayload; }
    bool operator==(CountedValue const& other) const {
        return mKey == other.mKey && mPayload == other.mPayload;
    }

private:
    static constexpr uint32_t cAlive = 0xA11FE;
    LifetimeCounts* mCounts;
    int32_t mKey;
    int32_t mPayload;
    uint32_t mAlive = cAlive;
};

// A heap object with a virtual destructor, as owned pointers hold them.
class CountedObject {
public:
    explicit CountedObject(LifetimeCounts* counts, int32_t id = 0) : mCounts(counts), mId(id) {
        ++mCounts->constructed;
    }
    virtual ~CountedObject() { ++mCounts->destroyed; }
    int32_t Id() const { return mId; }

protected:
    LifetimeCounts* mCounts;

private:
    int32_t mId;
};

// As CountedObject, with the Finalize() that owners call before deleting.
class FinalizedObject : public CountedObject {
public:
    using CountedObject::CountedObject;
    ~FinalizedObject() override {
        if (mFinalizedBeforeDestruction)
            ++mCounts->finalized;
    }
    virtual void Finalize() { mFinalizedBeforeDestruction = true; }

private:
    bool mFinalizedBeforeDestruction = false;
};
