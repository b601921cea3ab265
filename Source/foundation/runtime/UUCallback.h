// Callback objects: UUCallback, the abstract operation that a holder runs without knowing
// what it calls, and UUClassCallback, UUClassCallback1Parameter and
// UUClassCallback2Parameters, which bind an object, one of its member functions and up to
// two argument values.
#pragma once

class UUCallback {
public:
    virtual ~UUCallback() = default;
    virtual void Callback() = 0;
};

// Calls a member function without arguments on an object it does not own; the object must
// outlive the callback. F may be a member function of a base class of C.
template <class C, class F = void (C::*)()> class UUClassCallback : public UUCallback {
public:
    UUClassCallback(C* object, F function) : mObject(object), mFunction(function) {}
    void Callback() override { (mObject->*mFunction)(); }

private:
    C* mObject; // borrowed: outlives the callback
    F mFunction;
};

// Calls a member function with a copy of the argument stored at construction, so that the
// member function may change its parameter without changing what the next run passes.
template <class C, class F, class A> class UUClassCallback1Parameter : public UUCallback {
public:
    UUClassCallback1Parameter(C* object, F function, A const& argument)
        : mObject(object), mFunction(function), mArgument(argument) {}
    void Callback() override { (mObject->*mFunction)(A(mArgument)); }

private:
    C* mObject; // borrowed: outlives the callback
    F mFunction;
    A mArgument;
};

// As UUClassCallback1Parameter, with two stored arguments passed in their order.
template <class C, class F, class A1, class A2>
class UUClassCallback2Parameters : public UUCallback {
public:
    UUClassCallback2Parameters(C* object, F function, A1 const& first, A2 const& second)
        : mObject(object), mFunction(function), mFirst(first), mSecond(second) {}
    void Callback() override { (mObject->*mFunction)(A1(mFirst), A2(mSecond)); }

private:
    C* mObject; // borrowed: outlives the callback
    F mFunction;
    A1 mFirst;
    A2 mSecond;
};
