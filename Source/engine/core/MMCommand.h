// MMCommand, a deferred action: a task group and a shared callback that executing queues
// as an immediate task of the group; the factories that bind an object's member function;
// and MMCommandSet, commands stored under numbers.
#pragma once

#include <cstdint>
#include <new>

#include "ALMemtools.h"
#include "UUCallback.h"
#include "UUMap.h"
#include "UUOwned.h"
#include "UURefCount.h"

class MMTaskGroup;

class MMCommand {
public:
    MMCommand() = default;
    // Takes the callback out of the owner, which is left empty; a null callback gives a
    // command without callback.
    MMCommand(MMTaskGroup* group, UUOwned<UUCallback> const& callback)
        : mGroup(group), mCallback(callback) {}

    // Queues the callback once more on the group; nothing without group or callback. The
    // callback runs in the group's next task pass, or later in the running one.
    void Execute() const;

    MMTaskGroup* GetGroup() const { return mGroup; }
    UUCallback* GetCallback() const { return mCallback.Get(); }

private:
    MMTaskGroup* mGroup = nullptr; // borrowed: the group outlives its commands' runs
    UURefCount<UUCallback> mCallback;
};

// A command that calls function on object with no argument; the object must outlive every
// queued run.
template <class C, class F>
MMCommand MMCreateClassCommand(MMTaskGroup* group, C* object, F function) {
    UUCallback* callback = ALNewMustSucceed<UUClassCallback<C, F>>(object, function);
    return MMCommand(group, UUOwned<UUCallback>(callback));
}

// As MMCreateClassCommand, passing a stored copy of argument on every run.
template <class C, class F, class A>
MMCommand MMCreateClassCommand1Parameter(MMTaskGroup* group, C* object, F function,
                                         A const& argument) {
    UUCallback* callback =
        ALNewMustSucceed<UUClassCallback1Parameter<C, F, A>>(object, function, argument);
    return MMCommand(group, UUOwned<UUCallback>(callback));
}

class MMCommandSet {
public:
    MMCommandSet() = default;

    // Leaves the set unchanged when the number is present.
    void Add(int32_t number, MMCommand const& command);
    // Replaces the command under the number; nothing when the number is absent.
    void Replace(int32_t number, MMCommand const& command);
    bool IsMember(int32_t number) const;
    // A copy of the stored command, or the empty command.
    MMCommand FindMember(int32_t number) const;
    // Executes the stored command; false when there is none or it has no group.
    bool Execute(int32_t number) const;
    void Destroy(int32_t number);
    void DestroyAll();

private:
    UUMap<int32_t, MMCommand> mCommands;
};
