// The sound group: its counts and the cascade of every step to its channels.
#include "MMSoundGroup.h"

#include "MMLogicalSoundChannel.h"

// Keeps a pause count and an emulation count for a set of channels and repeats each step of them
// on every registered channel. Steps come from direct callers or from the manager, which the group
// joins on construction and leaves on destruction. Channels are passed on to the manager too,
// unless it is null.
MMSoundGroup::MMSoundGroup(MMSoundManager* manager) : mManager(manager) {
    if (!mManager)
        return;
    // Taking over the current levels keeps later steps balanced: a group created at pause level 1
    // returns to 0, not -1, when the manager resumes.
    mPauseCount = mManager->GetPauseLevel();
    mEmulationCount = mManager->GetEmulationLevel();
    mManager->RegisterSoundGroup(this);
}

MMSoundGroup::~MMSoundGroup() {
    if (mManager)
        mManager->UnregisterSoundGroup(this);
}

void MMSoundGroup::IncrementPauseCount() {
    ++mPauseCount;
    OnPause();
}

void MMSoundGroup::DecrementPauseCount() {
    --mPauseCount;
    OnResume();
}

void MMSoundGroup::IncrementEmulationCount() {
    ++mEmulationCount;
    OnBeginEmulation();
}

void MMSoundGroup::DecrementEmulationCount() {
    --mEmulationCount;
    OnEndEmulation();
}

void MMSoundGroup::OnPause() {
    for (auto i = mChannels.Begin(); i != mChannels.End(); ++i)
        (*i)->IncrementPauseCount();
}

void MMSoundGroup::OnResume() {
    for (auto i = mChannels.Begin(); i != mChannels.End(); ++i)
        (*i)->DecrementPauseCount();
}

void MMSoundGroup::OnBeginEmulation() {
    for (auto i = mChannels.Begin(); i != mChannels.End(); ++i)
        (*i)->IncrementEmulationCount();
}

void MMSoundGroup::OnEndEmulation() {
    for (auto i = mChannels.Begin(); i != mChannels.End(); ++i)
        (*i)->DecrementEmulationCount();
}

// Registering leaves the channel's own counts alone; the cascade brings it only later steps.
void MMSoundGroup::RegisterSoundChannel(MMLogicalSoundChannel* channel) {
    mChannels.Append(channel);
    if (mManager)
        mManager->RegisterSoundChannel(this, channel);
}

void MMSoundGroup::UnregisterSoundChannel(MMLogicalSoundChannel* channel) {
    // The loop ends right after the erase, so the erased iterator is never advanced.
    for (auto i = mChannels.Begin(); i != mChannels.End(); ++i)
        if (*i == channel) {
            mChannels.Erase(i);
            break;
        }
    if (mManager)
        mManager->UnregisterSoundChannel(this, channel);
}
