// UUPair, two values side by side: the element of a UUMap and the result of an insertion.
// Copying copies both members, so an owned member is handed over with the copy.
#pragma once

template <class First, class Second> struct UUPair {
    UUPair() : first(), second() {}
    UUPair(First const& firstValue, Second const& secondValue)
        : first(firstValue), second(secondValue) {}
    template <class OtherFirst, class OtherSecond>
    UUPair(UUPair<OtherFirst, OtherSecond> const& source)
        : first(source.first), second(source.second) {}

    First first;
    Second second;
};
