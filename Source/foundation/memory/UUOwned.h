// The single-owner pointer UUOwned, which hands its object on when copied or assigned and
// destroys it (Finalize() first, where the class has one) when replaced or destroyed, and
// UUDestroy, which the containers use to destroy one element in place.
#pragma once

#include <type_traits>
#include <utility>

// True when T has an accessible member Finalize() that takes no arguments.
template <class T, class = void> struct UUHasFinalize : std::false_type {};
template <class T>
struct UUHasFinalize<T, std::void_t<decltype(std::declval<T&>().Finalize())>> : std::true_type {};

// Destroys a heap object as its owner does: Finalize() first when the class has it, then
// the virtual destructor. Null does nothing.
template <class T> void UUDestroyOwnedObject(T* object) {
    if (!object)
        return;
    if constexpr (UUHasFinalize<T>::value)
        object->Finalize();
    delete object;
}

// Runs an element's destructor in place without freeing its storage: nothing for plain
// values, the owned object for a UUOwned, the owning members of a record.
template <class T> void UUDestroy(T* element) {
    // A plain value is left alone: ending its life would make a later read of it undefined,
    // which an optimizing compiler takes at its word.
    if constexpr (!std::is_trivially_destructible<T>::value)
        element->~T();
    else
        (void)element;
}

template <class T> class UUOwned {
public:
    UUOwned() = default;
    explicit UUOwned(T* object) : mObject(object) {}
    // Takes the object over; the source is left empty.
    UUOwned(UUOwned const& source) : mObject(source.Take()) {}
    template <class U> UUOwned(UUOwned<U> const& source) : mObject(source.Take()) {}
    ~UUOwned() { UUDestroyOwnedObject(Take()); }

    // Takes the source's object, then destroys the one held so far. Assigning an owner to
    // itself keeps the object.
    UUOwned& operator=(UUOwned const& source) {
        Hold(source.Take());
        return *this;
    }
    template <class U> UUOwned& operator=(UUOwned<U> const& source) {
        Hold(source.Take());
        return *this;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    bool IsEmpty() const { return mObject == nullptr; }
    explicit operator bool() const { return mObject != nullptr; }

    // Hands the object to another holder; the owner is left empty.
    T* Take() const {
        T* object = mObject;
        mObject = nullptr;
        return object;
    }

private:
    void Hold(T* taken) {
        UUDestroyOwnedObject(Take());
        mObject = taken;
    }

    // Mutable because copying an owner, even a constant one, empties it.
    mutable T* mObject = nullptr;
};
