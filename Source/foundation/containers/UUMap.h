// UUMap, an ordered map of unique keys over the red-black tree; its elements are pairs of a
// constant key and a value, and the map owns them (an owned value dies with its element).
#pragma once

#include "UUPair.h"
#include "UURedBlackTree.h"

template <class Key, class Value>
class UUMap : public UURedBlackTree<Key, UUPair<Key const, Value>> {
public:
    typedef UUPair<Key const, Value> ValueType;
    typedef typename UURedBlackTree<Key, ValueType>::LessFunction LessFunction;

    explicit UUMap(LessFunction less = &UUComparison<Key>::LessThan)
        : UURedBlackTree<Key, ValueType>(&SelectKeyFunction, less) {}

    static Key const& SelectKeyFunction(ValueType const& value) { return value.first; }
};
