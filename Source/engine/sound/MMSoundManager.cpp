// The sound manager: the channel pass, the pause and emulation cascade to the groups, and
// the shared sound settings.
#include "MMSoundManager.h"

#include "MMLogicalSoundChannel.h"
#include "MMSoundGroup.h"
#include "SoundManager.h"

// Holds the lists of groups and channels and passes pause and emulation changes down to the
// groups, which pass them to their channels. Nested requests are counted here, so groups see only
// the first begin and the last end. Process runs the task of every registered channel, whatever
// its group. The remaining functions size stream buffers and convert between engine volumes and
// the system's output levels.
UUPulseTaskManager* MMSoundManager::processTaskManager = nullptr;

namespace {

// Returns straight after the erase, so the iterator is not used again; an element that is absent
// changes nothing.
template <class T> void RemoveFirst(UUList<T*>& list, T* element) {
    for (auto i = list.Begin(); i != list.End(); ++i)
        if (*i == element) {
            list.Erase(i);
            return;
        }
}

const int32_t cStreamBufferWindows = MMSoundManager::defaultBufferTime / 40;

// Sizes already on a page boundary stay: 4,096 gives 4,096, while 4,097 gives 8,192.
uint32_t RoundUpToPage(uint32_t size) {
    return (size + 4095u) & ~uint32_t(4095);
}

} // namespace

void MMSoundManager::Process() {
    // A channel's task may execute commands but never registers or unregisters channels.
    for (auto i = mChannels.Begin(); i != mChannels.End(); ++i)
        (*i)->SynchronizedSoundTask();
}

void MMSoundManager::IncrementPauseCount() {
    // Only the step from 0 to 1 reaches the groups. After two pauses and one resume they still
    // hold a single level, which the last resume removes.
    if (++mPauseCount == 1)
        OnPause();
}

void MMSoundManager::DecrementPauseCount() {
    if (--mPauseCount == 0)
        OnResume();
}

void MMSoundManager::IncrementEmulationCount() {
    if (++mEmulationCount == 1)
        OnBeginEmulation();
}

void MMSoundManager::DecrementEmulationCount() {
    if (--mEmulationCount == 0)
        OnEndEmulation();
}

void MMSoundManager::OnPause() {
    for (auto i = mGroups.Begin(); i != mGroups.End(); ++i)
        (*i)->IncrementPauseCount();
}

void MMSoundManager::OnResume() {
    for (auto i = mGroups.Begin(); i != mGroups.End(); ++i)
        (*i)->DecrementPauseCount();
}

void MMSoundManager::OnBeginEmulation() {
    for (auto i = mGroups.Begin(); i != mGroups.End(); ++i)
        (*i)->IncrementEmulationCount();
}

void MMSoundManager::OnEndEmulation() {
    for (auto i = mGroups.Begin(); i != mGroups.End(); ++i)
        (*i)->DecrementEmulationCount();
}

void MMSoundManager::RegisterSoundGroup(MMSoundGroup* group) {
    mGroups.Append(group);
}

void MMSoundManager::UnregisterSoundGroup(MMSoundGroup* group) {
    RemoveFirst(mGroups, group);
}

void MMSoundManager::RegisterSoundChannel(MMSoundGroup*, MMLogicalSoundChannel* channel) {
    mChannels.Append(channel);
}

void MMSoundManager::UnregisterSoundChannel(MMSoundGroup*, MMLogicalSoundChannel* channel) {
    RemoveFirst(mChannels, channel);
}

// Format 28 takes 176,400 bytes a second, so 7,056 for each window; the total for all windows is
// rounded up to whole pages.
int32_t MMSoundManager::GetStreamBufferSize(MMSoundFormat format) {
    uint32_t bytesPer40ms = uint32_t(MMSoundFormatBytesPer40ms(format));
    return int32_t(RoundUpToPage(uint32_t(cStreamBufferWindows) * bytesPer40ms));
}

// Scales 1,024 down to 256, adding 2 so that the shift rounds to nearest. A pan of 512 halves the
// volume first: 1,024 becomes 512, then 128. A pan below 1 takes nothing off.
int16_t MMSoundManager::MacAdjustForVolumeAndPan(int32_t volume, int32_t pan) {
    if (pan < 1)
        return int16_t((volume + 2) >> 2);
    return int16_t(((1024 - pan) * volume / 1024 + 2) >> 2);
}

int32_t MMSoundManager::GetVolume() {
    int32_t level = 0;
    if (GetDefaultOutputVolume(&level) != noErr)
        return 0;
    // The level packs two 16-bit halves, and the louder one stands for both.
    int32_t right = (level >> 16) & 0xFFFF;
    int32_t left = level & 0xFFFF;
    int32_t larger = right > left ? right : left;
    int32_t volume = larger * 4;
    // Multiplying by 4 leaves the two low bits empty, so below 1,024 they are filled from the top
    // of the level: 255 gives 1,020 | 3 = 1,023, and 0 stays 0.
    return volume < 1024 ? volume | larger >> 6 : volume;
}

void MMSoundManager::SetVolume(int32_t volume) {
    int32_t level = MacAdjustForVolumeAndPan(volume, 0);
    // Both halves get the same level, so setting the volume evens out any difference between the
    // two sides.
    SetDefaultOutputVolume(level | level << 16);
}
