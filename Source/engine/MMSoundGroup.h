// MMSoundManager, the one object that drives all sound, and MMSoundGroup, the channels of
// a stage or a scene that pause together. Only what the stage and its scenes call is
// declared here; the channels join them with the sound system.
#pragma once

#include <cstdint>

class MMSoundManager {
public:
    MMSoundManager() = default;
    MMSoundManager(MMSoundManager const&) = delete;
    MMSoundManager& operator=(MMSoundManager const&) = delete;
    virtual ~MMSoundManager() = default;

    // Advances every sound channel; the stage calls it after every screen update.
    virtual void Process() = 0;
};

class MMSoundGroup {
public:
    explicit MMSoundGroup(MMSoundManager* manager) : mManager(manager) {}
    MMSoundGroup(MMSoundGroup const&) = delete;
    MMSoundGroup& operator=(MMSoundGroup const&) = delete;
    virtual ~MMSoundGroup() = default;

    // Pauses nest: only the steps between 0 and 1 pause or resume the group's channels.
    void IncrementPauseCount() {
        if (++mPauseCount == 1)
            OnPause();
    }
    void DecrementPauseCount() {
        if (--mPauseCount == 0)
            OnResume();
    }
    int32_t GetPauseCount() const { return mPauseCount; }
    MMSoundManager* GetManager() const { return mManager; }

protected:
    virtual void OnPause() {}
    virtual void OnResume() {}

private:
    MMSoundManager* mManager; // borrowed: the host's, outlives every group
    int32_t mPauseCount = 0;
};
