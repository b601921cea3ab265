// UUSet, an ordered set of unique values over the red-black tree; the value is its own key.
#pragma once

#include "UURedBlackTree.h"

template <class T> class UUSet : public UURedBlackTree<T, T> {
public:
    typedef typename UURedBlackTree<T, T>::LessFunction LessFunction;

    explicit UUSet(LessFunction less = &UUComparison<T>::LessThan)
        : UURedBlackTree<T, T>(&SelectKeyFunction, less) {}

    static T const& SelectKeyFunction(T const& value) { return value; }
};
