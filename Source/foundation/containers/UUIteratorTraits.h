// Iterator categories of the utility library's containers: the forward and bidirectional
// tags, the trait base through which an iterator declares its tag and value type, the
// distance between two iterators chosen by tag, and the read-only and reverse adaptors
// over bidirectional iterators.
//
// An iterator that works with these templates derives from UUIteratorTrait<Tag, T> and
// offers prefix ++ (and prefix -- when bidirectional), unary * giving a T&, and == / !=.
#pragma once

#include <cstdint>
#include <utility>

struct UUForwardIteratorTag {};
struct UUBidirectionalIteratorTag : UUForwardIteratorTag {};

// The base of an iterator type: names its category tag and the type of its elements.
template <class Tag, class T> struct UUIteratorTrait {
    typedef Tag IteratorCategory;
    typedef T ValueType;
};

template <class Tag, class T> inline Tag UUIteratorCategory(UUIteratorTrait<Tag, T> const&) {
    return Tag();
}

// The number of forward steps from first to last; bidirectional iterators count the same
// way, their tag derives from the forward one.
template <class It>
inline int32_t UUDistanceFromTag(It first, It last, UUForwardIteratorTag const&) {
    int32_t distance = 0;
    while (first != last) {
        ++first;
        ++distance;
    }
    return distance;
}

// A bidirectional iterator that gives read-only access to its elements.
template <class It>
class UUConstBidirectionalIteratorAdaptor
    : public UUIteratorTrait<UUBidirectionalIteratorTag, typename It::ValueType> {
public:
    typedef typename It::ValueType ValueType;

    UUConstBidirectionalIteratorAdaptor() : mBase() {}
    explicit UUConstBidirectionalIteratorAdaptor(It const& base) : mBase(base) {}

    It const& GetBase() const { return mBase; }

    ValueType const& operator*() const { return *mBase; }
    ValueType const* operator->() const { return &*mBase; }

    UUConstBidirectionalIteratorAdaptor& operator++() {
        ++mBase;
        return *this;
    }
    UUConstBidirectionalIteratorAdaptor& operator--() {
        --mBase;
        return *this;
    }
    UUConstBidirectionalIteratorAdaptor operator++(int) {
        UUConstBidirectionalIteratorAdaptor before = *this;
        ++mBase;
        return before;
    }
    UUConstBidirectionalIteratorAdaptor operator--(int) {
        UUConstBidirectionalIteratorAdaptor before = *this;
        --mBase;
        return before;
    }

    bool operator==(UUConstBidirectionalIteratorAdaptor const& other) const {
        return mBase == other.mBase;
    }
    bool operator!=(UUConstBidirectionalIteratorAdaptor const& other) const {
        return !(mBase == other.mBase);
    }

private:
    It mBase;
};

// Walks a bidirectional range backwards. Its element is the one just before the base;
// stepping forward moves the base back, stepping back moves it forward.
template <class It>
class UUReverseBidirectionalIteratorAdaptor
    : public UUIteratorTrait<UUBidirectionalIteratorTag, typename It::ValueType> {
public:
    typedef typename It::ValueType ValueType;

    UUReverseBidirectionalIteratorAdaptor() : mBase() {}
    explicit UUReverseBidirectionalIteratorAdaptor(It const& base) : mBase(base) {}

    It const& GetBase() const { return mBase; }

    // Read-only when the base is.
    auto operator*() const -> decltype(*std::declval<It const&>()) {
        It before = mBase;
        --before;
        return *before;
    }
    auto operator->() const { return &**this; }

    UUReverseBidirectionalIteratorAdaptor& operator++() {
        --mBase;
        return *this;
    }
    UUReverseBidirectionalIteratorAdaptor& operator--() {
        ++mBase;
        return *this;
    }
    UUReverseBidirectionalIteratorAdaptor operator++(int) {
        UUReverseBidirectionalIteratorAdaptor before = *this;
        --mBase;
        return before;
    }
    UUReverseBidirectionalIteratorAdaptor operator--(int) {
        UUReverseBidirectionalIteratorAdaptor before = *this;
        ++mBase;
        return before;
    }

    bool operator==(UUReverseBidirectionalIteratorAdaptor const& other) const {
        return mBase == other.mBase;
    }
    bool operator!=(UUReverseBidirectionalIteratorAdaptor const& other) const {
        return !(mBase == other.mBase);
    }

private:
    It mBase;
};
