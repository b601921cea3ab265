// UUVector, the utility library's contiguous array, and its iterator. When full, the
// capacity becomes the larger of twice the old capacity and the size needed; elements are
// relocated one by one through their copy constructors, so that owned elements are handed
// on and never duplicated.
#pragma once

#include <cstdint>
#include <new>

#include "ALMemtools.h"
#include "UUIteratorTraits.h"
#include "UUOwned.h"

template <class T> class UUVector;

// One field, the element pointer.
template <class T> class UUVectorIterator : public UUIteratorTrait<UUBidirectionalIteratorTag, T> {
public:
    typedef T ValueType;

    UUVectorIterator() : mElement(nullptr) {}
    UUVectorIterator(UUVector<T> const&, T* element) : mElement(element) {}

    T* GetElement() const { return mElement; }
    T& operator*() const { return *mElement; }
    T* operator->() const { return mElement; }

    UUVectorIterator& operator++() {
        ++mElement;
        return *this;
    }
    UUVectorIterator& operator--() {
        --mElement;
        return *this;
    }
    UUVectorIterator operator++(int) {
        UUVectorIterator before = *this;
        ++mElement;
        return before;
    }
    UUVectorIterator operator--(int) {
        UUVectorIterator before = *this;
        --mElement;
        return before;
    }

    bool operator==(UUVectorIterator const& other) const { return mElement == other.mElement; }
    bool operator!=(UUVectorIterator const& other) const { return mElement != other.mElement; }

private:
    T* mElement;
};

// Elements 0 to size - 1 are constructed; slots from size to capacity - 1 are raw storage.
// Indexes are not tested: callers keep them in range.
template <class T> class UUVector {
public:
    typedef UUVectorIterator<T> Iterator;
    typedef UUConstBidirectionalIteratorAdaptor<Iterator> ConstIterator;

    UUVector() : mSize(0), mCapacity(0), mBuffer(nullptr) {}
    UUVector(UUVector const& source) : UUVector() { *this = source; }
    UUVector& operator=(UUVector const& source);
    ~UUVector() {
        Erase(0, mSize);
        ALMemtoolsTemplateDeleteArray(mBuffer);
    }

    // Inserts count copies of value before index position (0 to size). The value must not
    // be an element of this vector.
    void Insert(int32_t position, int32_t count, T const& value);
    void Append(T const& value) { Insert(mSize, 1, value); }
    // Destroys the elements first to last - 1 and moves the following ones down.
    void Erase(int32_t first, int32_t last);
    void IncreaseCapacity(int32_t needed);
    void TrimExcessCapacity();
    // The growth step: allocates the grown buffer and makes it the vector's, returning it;
    // the old buffer is left for the caller to empty and free.
    T* GetNewBuffer(int32_t needed);

    int32_t GetSize() const { return mSize; }
    int32_t GetCapacity() const { return mCapacity; }
    bool IsEmpty() const { return mSize == 0; }
    T& operator[](int32_t index) { return mBuffer[index]; }
    T const& operator[](int32_t index) const { return mBuffer[index]; }

    Iterator Begin() { return Iterator(*this, mBuffer); }
    Iterator End() { return Iterator(*this, mBuffer + mSize); }
    ConstIterator Begin() const { return ConstIterator(MutableSelf().Begin()); }
    ConstIterator End() const { return ConstIterator(MutableSelf().End()); }

private:
    static int32_t GrownCapacity(int32_t capacity, int32_t needed) {
        int64_t doubled = int64_t(capacity) * 2;
        return doubled > needed ? int32_t(doubled < INT32_MAX ? doubled : INT32_MAX) : needed;
    }
    // Copies the element into the raw slot, then destroys the original.
    static void MoveElement(T* to, T* from) {
        new (to) T(*from);
        UUDestroy(from);
    }
    static void MoveElements(T* to, T* from, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            MoveElement(to + i, from + i);
    }
    UUVector& MutableSelf() const { return const_cast<UUVector&>(*this); }
    void Swap(UUVector& other);

    int32_t mSize;
    int32_t mCapacity;
    T* mBuffer;
};

template <class T> UUVector<T>& UUVector<T>::operator=(UUVector const& source) {
    if (this == &source)
        return *this;
    Erase(0, mSize);
    IncreaseCapacity(source.mSize);
    for (int32_t i = 0; i < source.mSize; ++i)
        new (mBuffer + i) T(source.mBuffer[i]);
    mSize = source.mSize;
    return *this;
}

template <class T> T* UUVector<T>::GetNewBuffer(int32_t needed) {
    int32_t capacity = GrownCapacity(mCapacity, needed);
    mBuffer =
        ALMemtoolsTemplateNewArray(static_cast<T*>(nullptr), uint32_t(capacity),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
    mCapacity = capacity;
    return mBuffer;
}

template <class T> void UUVector<T>::Insert(int32_t position, int32_t count, T const& value) {
    if (count == 0)
        return;
    int32_t newSize = mSize + count;
    if (newSize <= mCapacity) {
        // From the top down, so that no element is overwritten before it moved.
        for (int32_t i = mSize - 1; i >= position; --i)
            MoveElement(mBuffer + i + count, mBuffer + i);
    } else {
        T* oldBuffer = mBuffer;
        T* newBuffer = GetNewBuffer(newSize);
        MoveElements(newBuffer, oldBuffer, position);
        MoveElements(newBuffer + position + count, oldBuffer + position, mSize - position);
        ALMemtoolsTemplateDeleteArray(oldBuffer);
    }
    for (int32_t i = 0; i < count; ++i)
        new (mBuffer + position + i) T(value);
    mSize = newSize;
}

template <class T> void UUVector<T>::Erase(int32_t first, int32_t last) {
    if (first == last)
        return;
    for (int32_t i = first; i < last; ++i)
        UUDestroy(mBuffer + i);
    if (last != mSize)
        MoveElements(mBuffer + first, mBuffer + last, mSize - last);
    mSize -= last - first;
}

template <class T> void UUVector<T>::IncreaseCapacity(int32_t needed) {
    if (mCapacity >= needed)
        return;
    T* oldBuffer = mBuffer;
    MoveElements(GetNewBuffer(needed), oldBuffer, mSize);
    ALMemtoolsTemplateDeleteArray(oldBuffer);
}

template <class T> void UUVector<T>::TrimExcessCapacity() {
    if (mSize == mCapacity)
        return;
    UUVector trimmed;
    trimmed.IncreaseCapacity(mSize);
    for (int32_t i = 0; i < mSize; ++i)
        trimmed.Append(mBuffer[i]);
    Swap(trimmed);
}

template <class T> void UUVector<T>::Swap(UUVector& other) {
    int32_t size = mSize;
    int32_t capacity = mCapacity;
    T* buffer = mBuffer;
    mSize = other.mSize;
    mCapacity = other.mCapacity;
    mBuffer = other.mBuffer;
    other.mSize = size;
    other.mCapacity = capacity;
    other.mBuffer = buffer;
}
