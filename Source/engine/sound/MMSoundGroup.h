// MMSoundGroup, the logical sound channels of a stage or a scene that are paused or
// emulated together.
#pragma once

#include <cstdint>

#include "MMSoundManager.h"
#include "UUList.h"

class MMLogicalSoundChannel;

class MMSoundGroup {
public:
    // Starts with the levels the manager adds now; the manager may be null (no sound).
    explicit MMSoundGroup(MMSoundManager* manager);
    MMSoundGroup(MMSoundGroup const&) = delete;
    MMSoundGroup& operator=(MMSoundGroup const&) = delete;
    // Every channel must be gone first.
    virtual ~MMSoundGroup();

    // A group's count is its own pauses plus the manager's level, and every step of it
    // reaches each channel of the group, so that a channel's count always includes its
    // group's: a channel plays again only when everything above it has resumed.
    void IncrementPauseCount();
    void DecrementPauseCount();
    void IncrementEmulationCount();
    void DecrementEmulationCount();
    int32_t GetPauseCount() const { return mPauseCount; }
    int32_t GetEmulationCount() const { return mEmulationCount; }
    MMSoundManager* GetManager() const { return mManager; }

    // The channels call these from their constructor and destructor.
    void RegisterSoundChannel(MMLogicalSoundChannel* channel);
    void UnregisterSoundChannel(MMLogicalSoundChannel* channel);

protected:
    // One level more or less for every channel of the group, in registration order.
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnBeginEmulation();
    virtual void OnEndEmulation();

private:
    MMSoundManager* mManager;                 // borrowed: the host's, outlives every group
    UUList<MMLogicalSoundChannel*> mChannels; // not owned
    int32_t mPauseCount = 0;
    int32_t mEmulationCount = 0;
};
