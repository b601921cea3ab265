// Pointer functors: plain values that bind a member function (and at most one argument)
// and call it on whatever object pointer they are applied to, as UUForEach does for each
// element of a range; UUCreatePointerFunctor and UUCreatePointerFunctor1Parameter make them.
#pragma once

template <class F, class C> class UUPointerFunctor {
public:
    explicit UUPointerFunctor(F function) : mFunction(function) {}
    decltype(auto) operator()(C* object) const { return (object->*mFunction)(); }

private:
    F mFunction;
};

// Passes the stored argument, as the member function's parameter type, to every call.
template <class F, class C, class A> class UUPointerFunctor1Parameter {
public:
    UUPointerFunctor1Parameter(F function, A const& argument)
        : mFunction(function), mArgument(argument) {}
    decltype(auto) operator()(C* object) const { return (object->*mFunction)(mArgument); }

private:
    F mFunction;
    A mArgument;
};

template <class R, class C>
UUPointerFunctor<R (C::*)(), C> UUCreatePointerFunctor(R (C::*function)()) {
    return UUPointerFunctor<R (C::*)(), C>(function);
}

template <class R, class C>
UUPointerFunctor<R (C::*)() const, C const> UUCreatePointerFunctor(R (C::*function)() const) {
    return UUPointerFunctor<R (C::*)() const, C const>(function);
}

template <class R, class C, class P, class A>
UUPointerFunctor1Parameter<R (C::*)(P), C, A> UUCreatePointerFunctor1Parameter(R (C::*function)(P),
                                                                               A const& argument) {
    return UUPointerFunctor1Parameter<R (C::*)(P), C, A>(function, argument);
}

template <class R, class C, class P, class A>
UUPointerFunctor1Parameter<R (C::*)(P) const, C const, A>
UUCreatePointerFunctor1Parameter(R (C::*function)(P) const, A const& argument) {
    return UUPointerFunctor1Parameter<R (C::*)(P) const, C const, A>(function, argument);
}
