// The sound effects of a scene: one channel on the scene's sound group and the callback to
// run once when the sound now playing has finished.
#pragma once

#include "MMCommand.h"
#include "MMGenericSoundChannel.h"
#include "MMSoundCollection.h"
#include "UUCallback.h"
#include "UUOwned.h"

class MMSoundGroup;
class MMTaskGroup;

class VLSoundManager {
public:
    VLSoundManager(MMTaskGroup* taskGroup, MMSoundGroup* soundGroup);
    VLSoundManager(VLSoundManager const&) = delete;
    VLSoundManager& operator=(VLSoundManager const&) = delete;
    // Stops the channel; a kept callback is deleted without running.
    virtual ~VLSoundManager();

    // Plays the sound and keeps callback for its end, deleting one kept before unrun.
    // Virtual so that tests can record what a widget plays.
    virtual void PlaySoundEffect(MMSoundID sound, UUOwned<UUCallback> callback, bool looping);
    // Runs the kept callback once and deletes it; nothing when none is kept.
    void EndOfSound();

    MMGenericSoundChannel* GetChannel() const { return mChannel.Get(); }
    bool HasCompletionCallback() const { return !mCallback.IsEmpty(); }

private:
    MMSoundGroup* mSoundGroup; // borrowed: the scene's
    MMTaskGroup* mTaskGroup;   // borrowed: the scene's
    UUOwned<MMGenericSoundChannel> mChannel;
    UUOwned<UUCallback> mCallback;
    MMCommand mEndOfSound; // its runs are taken off the task group with the manager
};
