// MMSoundManager, the one object that drives all sound: it knows every logical sound
// channel and advances them once per stage pass, carries the process-wide pause and
// emulation counts, and holds the settings shared by all channels.
#pragma once

#include <cstdint>

#include "MMSoundFormat.h"
#include "UUList.h"

class MMLogicalSoundChannel;
class MMSoundGroup;
class UUPulseTaskManager;

class MMSoundManager {
public:
    // Milliseconds of sound held by the stream buffers and the channels' buffers.
    static constexpr int32_t defaultBufferTime = 1500;
    // The task manager whose pumps keep the channels fed and the streams read: the stage
    // manager's process task manager, which it sets at start-up. Borrowed.
    static UUPulseTaskManager* processTaskManager;

    MMSoundManager() = default;
    MMSoundManager(MMSoundManager const&) = delete;
    MMSoundManager& operator=(MMSoundManager const&) = delete;
    // Groups and channels must be gone before their manager.
    virtual ~MMSoundManager() = default;

    // Advances every channel, in registration order; the stage calls it after every screen
    // update.
    virtual void Process();
    virtual void StartSharing() {}
    virtual void StopSharing() {}

    // Counts nest: while a count is above 0 the manager adds one level to every group, and
    // so to every channel.
    void IncrementPauseCount();
    void DecrementPauseCount();
    void IncrementEmulationCount();
    void DecrementEmulationCount();
    int32_t GetPauseCount() const { return mPauseCount; }
    int32_t GetEmulationCount() const { return mEmulationCount; }
    // The levels that a group made now starts with.
    int32_t GetPauseLevel() const { return mPauseCount > 0 ? 1 : 0; }
    int32_t GetEmulationLevel() const { return mEmulationCount > 0 ? 1 : 0; }

    void RegisterSoundGroup(MMSoundGroup* group);
    void UnregisterSoundGroup(MMSoundGroup* group);
    void RegisterSoundChannel(MMSoundGroup* group, MMLogicalSoundChannel* channel);
    void UnregisterSoundChannel(MMSoundGroup* group, MMLogicalSoundChannel* channel);

    // 37 times the bytes of 40 ms of the format, rounded up to a multiple of 4,096.
    static int32_t GetStreamBufferSize(MMSoundFormat format);
    // The Sound Manager level (0 to 256) of one side for the engine's volume (0 to 1,024)
    // and pan (-1,024 to 1,024): the left side takes pan, the right side -pan.
    static int16_t MacAdjustForVolumeAndPan(int32_t volume, int32_t pan);
    // The system's default output volume on the engine's scale, 0 on an error.
    static int32_t GetVolume();
    static void SetVolume(int32_t volume);
    static void SystemDisable() {}
    static void SystemEnable() {}

protected:
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnBeginEmulation();
    virtual void OnEndEmulation();

private:
    UUList<MMLogicalSoundChannel*> mChannels; // not owned: each unregisters when destroyed
    UUList<MMSoundGroup*> mGroups;            // not owned: each unregisters when destroyed
    int32_t mPauseCount = 0;
    int32_t mEmulationCount = 0;
};
