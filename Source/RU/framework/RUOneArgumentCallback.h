// Callbacks that carry their arguments: the holder stores the argument values in the public
// fields and then calls Callback(); the class variants call a member function of an object
// with the stored values.
#pragma once

#include "UUCallback.h"

template <class T> class RUOneArgumentCallback : public UUCallback {
public:
    explicit RUOneArgumentCallback(T initial = T()) : mArgument(initial) {}

    T mArgument;
};

template <class O, class T, class F = void (O::*)(T)>
class RUClassOneArgumentCallback : public RUOneArgumentCallback<T> {
public:
    RUClassOneArgumentCallback(O* object, F function, T initial = T())
        : RUOneArgumentCallback<T>(initial), mObject(object), mFunction(function) {}
    void Callback() override { (mObject->*mFunction)(T(this->mArgument)); }

private:
    O* mObject; // borrowed: outlives the callback
    F mFunction;
};

template <class A, class B> class RUTwoArgumentsCallback : public UUCallback {
public:
    RUTwoArgumentsCallback(A first = A(), B second = B())
        : mFirstArgument(first), mSecondArgument(second) {}

    A mFirstArgument;
    B mSecondArgument;
};

template <class O, class A, class B, class F = void (O::*)(A, B)>
class RUClassTwoArgumentsCallback : public RUTwoArgumentsCallback<A, B> {
public:
    RUClassTwoArgumentsCallback(O* object, F function) : mObject(object), mFunction(function) {}
    void Callback() override {
        (mObject->*mFunction)(A(this->mFirstArgument), B(this->mSecondArgument));
    }

private:
    O* mObject; // borrowed: outlives the callback
    F mFunction;
};
