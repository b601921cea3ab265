// Executing a command, and the command set's operations over its map.
#include "MMCommand.h"

#include "MMTaskGroup.h"

void MMCommand::Execute() const {
    // The group gets the shared callback and not this command, so a run already queued stays
    // queued when the command is replaced or destroyed.
    if (mGroup && mCallback)
        mGroup->ScheduleImmediately(mCallback);
}

void MMCommandSet::Add(int32_t number, MMCommand const& command) {
    mCommands.InsertUnique(UUMap<int32_t, MMCommand>::ValueType(number, command));
}

void MMCommandSet::Replace(int32_t number, MMCommand const& command) {
    auto entry = mCommands.FindMember(number);
    if (entry != mCommands.End())
        entry->second = command;
}

bool MMCommandSet::IsMember(int32_t number) const {
    return mCommands.FindMember(number) != mCommands.End();
}

MMCommand MMCommandSet::FindMember(int32_t number) const {
    auto entry = mCommands.FindMember(number);
    return entry == mCommands.End() ? MMCommand() : entry->second;
}

bool MMCommandSet::Execute(int32_t number) const {
    MMCommand command = FindMember(number);
    // An absent number yields the empty command, whose group is null, so one test covers both a
    // missing entry and one without a group. A command with a group but no callback still answers
    // true, though nothing is queued.
    if (!command.GetGroup())
        return false;
    command.Execute();
    return true;
}

void MMCommandSet::Destroy(int32_t number) {
    mCommands.EraseKey(number);
}

void MMCommandSet::DestroyAll() {
    mCommands.Erase(mCommands.Begin(), mCommands.End());
}
