// The counted reference UURefCount: an object shared by several holders and a count cell
// from the UURefCountBase pool; the last reference released returns the cell and then
// deletes the object. For one thread only.
#pragma once

#include <cstdint>

#include "UUOwned.h"
#include "UURefCountBase.h"

template <class T> class UURefCount {
public:
    UURefCount() = default;
    // A null object gives an empty reference that takes no cell.
    explicit UURefCount(T* object) { Adopt(object); }
    template <class U> explicit UURefCount(UUOwned<U> const& owner) { Adopt(owner.Take()); }
    UURefCount(UURefCount const& source) { Share(source.mCount, source.mObject); }
    template <class U> UURefCount(UURefCount<U> const& source) {
        Share(source.mCount, source.mObject);
    }
    ~UURefCount() { Release(); }

    // Shares the source first and releases the old object afterwards, so that assigning a
    // reference to itself keeps the object.
    UURefCount& operator=(UURefCount const& source) { return Assign(source); }
    template <class U> UURefCount& operator=(UURefCount<U> const& source) { return Assign(source); }

    // Drops this reference; the last one returns the cell, then deletes the object
    // (without Finalize()). The reference is empty afterwards.
    void Release() {
        int32_t* count = mCount;
        T* object = mObject;
        mCount = nullptr;
        mObject = nullptr;
        Drop(count, object);
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    bool IsEmpty() const { return mObject == nullptr; }
    explicit operator bool() const { return mObject != nullptr; }
    // The number of live references to the object; 0 when empty.
    int32_t GetCount() const { return mCount ? *mCount : 0; }

private:
    template <class U> friend class UURefCount;

    void Adopt(T* object) {
        if (!object)
            return;
        mCount = UURefCountBase::Allocate();
        *mCount = 1;
        mObject = object;
    }

    void Share(int32_t* count, T* object) {
        if (count)
            ++*count;
        mCount = count;
        mObject = count ? object : nullptr;
    }

    template <class U> UURefCount& Assign(UURefCount<U> const& source) {
        int32_t* oldCount = mCount;
        T* oldObject = mObject;
        Share(source.mCount, source.mObject);
        Drop(oldCount, oldObject);
        return *this;
    }

    static void Drop(int32_t* count, T* object) {
        if (!count || --*count != 0)
            return;
        UURefCountBase::Deallocate(count);
        delete object;
    }

    int32_t* mCount = nullptr;
    T* mObject = nullptr;
};
