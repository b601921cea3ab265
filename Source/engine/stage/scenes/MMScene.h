// MMScene: a unit of an act, with its own task group and sound group, the keyboard focus
// among its molecules, a pause count, and callbacks told of stage and scene pauses. The
// application's scenes derive from it and own their molecules.
#pragma once

#include <cstdint>

#include "UUList.h"
#include "UUOwned.h"

class MMAct;
class MMEnclosure;
class MMMolecule;
class MMSceneServices;
class MMSoundGroup;
class MMStage;
class MMTaskGroup;
class UUCallback;
struct MMKeyEvent;

class MMScene {
public:
    enum SpecialNotification : int32_t {
        cStagePause = 0,
        cStageResume = 1,
        cScenePause = 2,
        cSceneResume = 3,
    };

    struct NotificationRegistration {
        UUCallback* callback; // borrowed: valid while registered
        SpecialNotification notification;
        bool operator==(NotificationRegistration const& other) const {
            return callback == other.callback && notification == other.notification;
        }
    };

    // Registers with the act and makes its task group and sound group.
    MMScene(MMSceneServices* services, MMEnclosure* enclosure);
    MMScene(MMScene const&) = delete;
    MMScene& operator=(MMScene const&) = delete;
    // Leaves the act, then deletes the sound group and the task group with its tasks.
    virtual ~MMScene();

    // Gives up the act's focus; the owner calls it before deleting the scene.
    virtual void Finalize();
    // The focused molecule's answer; false without one.
    virtual bool ProcessKeyEvent(MMKeyEvent const& event);
    virtual void OnGainFocus();
    virtual void OnLoseFocus();
    virtual void OnStagePause() { NotifyRegisteredCallbacks(cStagePause); }
    virtual void OnStageResume() { NotifyRegisteredCallbacks(cStageResume); }
    // Pause and resume the task group and then the sound group.
    virtual void OnScenePause();
    virtual void OnSceneResume();

    void SetFocus(MMMolecule* molecule);
    void GrabFocus();
    bool HasFocus() const { return mHasFocus; }

    // Pauses nest: only the outermost pause and resume act and notify.
    void IncrementPauseCount();
    void DecrementPauseCount();
    int32_t GetPauseCount() const { return mPauseCount; }
    bool IsPaused() const { return mPauseCount >= 1; }
    // True while the registered callbacks are being told of a notification.
    bool IsNotifying() const { return mNotifying; }

    // Duplicates are allowed; unregistering removes the first equal registration.
    void RegisterForNotification(UUCallback* callback, SpecialNotification notification);
    void UnregisterFromNotification(UUCallback* callback, SpecialNotification notification);
    bool IsRegisteredForNotification(UUCallback const* callback,
                                     SpecialNotification notification) const;
    bool IsRegisteredForAnyNotification(UUCallback const* callback) const;

    MMStage* GetStage() const;
    MMSceneServices* GetSceneServices() const { return mServices; }
    MMTaskGroup* GetTaskGroup() const { return mTaskGroup.Get(); }
    MMSoundGroup* GetSoundGroup() const { return mSoundGroup.Get(); }
    MMEnclosure* GetEnclosure() const { return mEnclosure; }
    MMMolecule* GetFocusedMolecule() const { return mFocusedMolecule; }

protected:
    void NotifyRegisteredCallbacks(SpecialNotification notification);

private:
    MMSceneServices* mServices; // borrowed: the act's or a hosting molecule's
    UUOwned<MMTaskGroup> mTaskGroup;
    UUOwned<MMSoundGroup> mSoundGroup;
    bool mHasFocus = false;
    MMMolecule* mFocusedMolecule = nullptr; // borrowed: the scene's own molecule
    MMEnclosure* mEnclosure;                // borrowed: outlives the scene
    int32_t mPauseCount = 0;
    UUList<NotificationRegistration> mRegistrations;
    bool mNotifying = false;
};
