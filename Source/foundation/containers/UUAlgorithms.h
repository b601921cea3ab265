// Free algorithms over the containers: UUQuickSort sorts part of a vector in descending
// order of the comparison it is given, UUForEach applies a functor to every element of a
// range, UUFindMember searches a range for an equal element.
#pragma once

#include <cstdint>

#include "UUVector.h"

namespace UUAlgorithmsPrivate {

inline int32_t MiddleIndex(int32_t low, int32_t high) {
    return (low + high) / 2;
}

template <class T> void ExchangeElements(T& first, T& second) {
    T kept(first);
    first = second;
    second = kept;
}

} // namespace UUAlgorithmsPrivate

// Sorts indexes low to high, both included, so that of any two elements the one that less
// puts later comes first: with a less-than comparison the largest element ends first.
// Equal elements may change their order. Sorts in place without allocating.
template <class T>
void UUQuickSort(UUVector<T>& vector, int32_t low, int32_t high, bool (*less)(T const&, T const&)) {
    T pivot(vector[UUAlgorithmsPrivate::MiddleIndex(low, high)]);
    int32_t i = low;
    int32_t j = high;
    for (;;) {
        while (less(pivot, vector[i]))
            ++i;
        while (less(vector[j], pivot))
            --j;
        if (j < i)
            break;
        UUAlgorithmsPrivate::ExchangeElements(vector[i], vector[j]);
        ++i;
        --j;
        if (i > j)
            break;
    }
    if (low < j)
        UUQuickSort(vector, low, j, less);
    if (i < high)
        UUQuickSort(vector, i, high, less);
}

// Applies function to the element of every position from first up to, not including, last,
// and returns it. The function may erase the element it is given, no other of the range.
template <class It, class F> F UUForEach(It first, It last, F function) {
    while (first != last) {
        It next = first;
        ++next;
        function(*first);
        first = next;
    }
    return function;
}

// The first position from first up to last whose element equals value, else last.
template <class It, class T> It UUFindMember(It first, It last, T const& value) {
    while (first != last && !(*first == value))
        ++first;
    return first;
}
