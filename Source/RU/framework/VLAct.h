// The program's acts: VLAct, the base of every act, which reaches the program's stage and
// preferences and tells widgets of mouse presses outside them; VLSingleSceneAct, one scene
// seen through one planar view over the whole stage; and VLQuitActFactory, which asks the
// application to quit instead of making an act.
#pragma once

#include "MM2DAct.h"
#include "MMActFactory.h"
#include "MMEnclosure.h"
#include "MMScene.h"
#include "MMView.h"
#include "UUCallback.h"
#include "UUList.h"
#include "UUOwned.h"

class MMMouseInterpreter;
class VLPreferenceManager;
class VLStage;

class VLAct : public MM2DAct {
public:
    struct NotificationRegistration {
        UUCallback* callback;            // borrowed: the registering widget's
        MMMouseInterpreter* interpreter; // borrowed: the widget's own interpreter
    };

    explicit VLAct(VLStage* stage);

    // Null when the act's stage is not the program's.
    VLStage* GetStage() const;
    VLPreferenceManager* GetPreferenceManager() const;

    // The same callback may be registered twice and is then told twice.
    void RegisterForMouseClickNotification(UUCallback* callback, MMMouseInterpreter* interpreter);
    bool IsRegisteredForNotification(const UUCallback* callback) const;
    // Removes the first registration of the callback; nothing when there is none.
    void UnregisterFromNotification(UUCallback* callback);

    // After the engine's own processing, a press tells every registered callback whose
    // interpreter did not take it, once: each told callback is unregistered afterwards. A
    // callback may destroy its widget; a registration gone by then is not told.
    void ProcessMouseEvent(const MMMouseEvent& event) override;

private:
    UUList<NotificationRegistration> mRegistrations;
};

class VLSingleSceneAct : public VLAct {
public:
    static constexpr int32_t cViewLayer = 2;

    explicit VLSingleSceneAct(VLStage* stage);
    ~VLSingleSceneAct() override;

    MMScene* GetScene() { return mScene.Get(); }
    const MMScene* GetScene() const { return mScene.Get(); }
    MMEnclosure* GetEnclosure() const { return mEnclosure.Get(); }

protected:
    // The derived act's scene; a scene held before is finalized and deleted.
    void SetScene(UUOwned<MMScene> scene) { mScene = scene; }
    void DestroyScene() { mScene = UUOwned<MMScene>(); }

private:
    UUOwned<MM2DPlanarEnclosure> mEnclosure;
    UUOwned<MM2DPlanarView> mView;
    UUOwned<MMScene> mScene;
};

class VLQuitActFactory : public MMNoActFactory {
public:
    UUOwned<MMAct> CreateAct(MMStage* stage) const override;
};
