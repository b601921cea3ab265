// A whole act for tests: a 2D act with one planar enclosure, one view over the stage
// bounds at layer 2 and one scene, as the application's acts are built; recording scenes,
// molecules and mouse interpreters; and a factory that makes the act with extra content.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ALMemtools.h"
#include "MM2DAct.h"
#include "MMActFactory.h"
#include "MMEnclosure.h"
#include "MMKeyEvent.h"
#include "MMMolecule.h"
#include "MMMouseContext.h"
#include "MMMouseEvent.h"
#include "MMMouseInterpreter.h"
#include "MMScene.h"
#include "MMStage.h"
#include "MMView.h"
#include "UUList.h"
#include "UUOwned.h"

using Log = std::vector<std::string>;

template <class T, class... A> T* NewObject(A&&... arguments) {
    return ALNewMustSucceed<T>(std::forward<A>(arguments)...);
}

// Records its focus changes and keys; consumes keys when told to.
class RecordingScene : public MMScene {
public:
    RecordingScene(MMSceneServices* services, MMEnclosure* enclosure, std::string name, Log* log)
        : MMScene(services, enclosure), mName(std::move(name)), mLog(log) {}

    bool ProcessKeyEvent(MMKeyEvent const& event) override {
        Record("key " + std::to_string(event.character));
        return MMScene::ProcessKeyEvent(event);
    }
    void OnGainFocus() override {
        Record("gain");
        MMScene::OnGainFocus();
    }
    void OnLoseFocus() override {
        Record("lose");
        MMScene::OnLoseFocus();
    }

private:
    void Record(std::string const& what) { mLog->push_back(mName + " " + what); }
    std::string mName;
    Log* mLog; // borrowed: the test's
};

class RecordingMolecule : public MMMolecule {
public:
    RecordingMolecule(MMScene* scene, std::string name, Log* log, bool consumesKeys = true)
        : MMMolecule(scene), mName(std::move(name)), mLog(log), mConsumesKeys(consumesKeys) {}

    void Finalize() override {
        Record("finalize");
        MMMolecule::Finalize();
    }
    void OnGainFocus() override {
        Record("gain");
        MMMolecule::OnGainFocus();
    }
    void OnLoseFocus() override {
        Record("lose");
        MMMolecule::OnLoseFocus();
    }
    bool ProcessKeyEvent(MMKeyEvent const& event) override {
        Record("key " + std::to_string(event.character));
        return mConsumesKeys;
    }

protected:
    void ChangeVisibility(MMVisibility visibility) override {
        Record("visibility " + std::to_string(visibility));
        MMMolecule::ChangeVisibility(visibility);
    }

private:
    void Record(std::string const& what) { mLog->push_back(mName + " " + what); }
    std::string mName;
    Log* mLog;
    bool mConsumesKeys;
};

// Records activation and every event with its local point; keeps the mouse while the
// button is held or pressed, when told to.
class RecordingInterpreter : public MMMouseInterpreter {
public:
    RecordingInterpreter(MMAct* act, std::string name, Log* log, bool keepsWhileDown = false,
                         MMCursor* cursor = nullptr)
        : MMMouseInterpreter(act, cursor), mName(std::move(name)), mLog(log),
          mKeepsWhileDown(keepsWhileDown) {}

    bool ProcessEvent(MMMouseEvent const& event) override {
        Record("event " + std::to_string(event.flags) + " at " + std::to_string(event.point.v) +
               "," + std::to_string(event.point.h));
        uint32_t down = MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonHeld;
        return mKeepsWhileDown && (event.flags & down) != 0;
    }
    void OnActivate() override { Record("activate"); }
    void OnDeactivate() override { Record("deactivate"); }

private:
    void Record(std::string const& what) { mLog->push_back(mName + " " + what); }
    std::string mName;
    Log* mLog;
    bool mKeepsWhileDown;
};

// One enclosure, one view of the stage bounds at layer 2 and one scene; molecules and
// further views added by tests are destroyed with it, before the scene and the views.
class TestAct : public MM2DAct {
public:
    static constexpr int32_t cViewLayer = 2;

    TestAct(MMStage* stage, Log* log) : MM2DAct(stage), mLog(log) {
        mEnclosure = UUOwned<MM2DPlanarEnclosure>(NewObject<MM2DPlanarEnclosure>(stage));
        AddOwnedView(UUBoxBase<>(0, 0, 537, 980), cViewLayer, mEnclosure.Get());
        mScene = UUOwned<RecordingScene>(
            NewObject<RecordingScene>(GetSceneServices(), mEnclosure.Get(), "scene", log));
    }
    ~TestAct() override {
        if (mLog)
            mLog->push_back("act deleted");
        mMolecules.EraseAll();
        mScene = UUOwned<RecordingScene>();
        mExtraScenes.EraseAll();
        mViews.EraseAll();
        mExtraEnclosures.EraseAll();
        mEnclosure = UUOwned<MM2DPlanarEnclosure>();
    }
    void Finalize() override {
        if (mLog)
            mLog->push_back("act finalize");
        MM2DAct::Finalize();
    }

    MMView* AddOwnedView(UUBoxBase<> const& viewport, int32_t layer, MMEnclosure* enclosure) {
        MMView* view = NewObject<MM2DPlanarView>(GetViewServices(), enclosure, viewport, layer);
        mViews.Append(UUOwned<MMView>(view));
        return view;
    }
    MM2DPlanarEnclosure* AddOwnedEnclosure() {
        MM2DPlanarEnclosure* enclosure = NewObject<MM2DPlanarEnclosure>(GetStage());
        mExtraEnclosures.Append(UUOwned<MM2DPlanarEnclosure>(enclosure));
        return enclosure;
    }
    RecordingScene* AddOwnedScene(std::string const& name, MMEnclosure* enclosure) {
        RecordingScene* scene =
            NewObject<RecordingScene>(GetSceneServices(), enclosure, name, mLog);
        mExtraScenes.Append(UUOwned<RecordingScene>(scene));
        return scene;
    }
    template <class M> M* AddMolecule(M* molecule) {
        mMolecules.Append(UUOwned<MMMolecule>(molecule));
        return molecule;
    }
    // Destroys a molecule the act owns, as its owner releases it.
    void ReleaseMolecule(MMMolecule* molecule) {
        for (auto m = mMolecules.Begin(); m != mMolecules.End(); ++m)
            if (m->Get() == molecule) {
                mMolecules.Erase(m);
                return;
            }
    }
    void ReleaseView(MMView* view) {
        for (auto v = mViews.Begin(); v != mViews.End(); ++v)
            if (v->Get() == view) {
                mViews.Erase(v);
                return;
            }
    }

    RecordingScene* GetScene() const { return mScene.Get(); }
    MM2DPlanarEnclosure* GetEnclosure() const { return mEnclosure.Get(); }
    MMView* GetMainView() const { return mViews.Front().Get(); }

private:
    Log* mLog; // borrowed: the test's
    UUOwned<MM2DPlanarEnclosure> mEnclosure;
    UUList<UUOwned<MM2DPlanarEnclosure>> mExtraEnclosures;
    UUList<UUOwned<MMView>> mViews;
    UUOwned<RecordingScene> mScene;
    UUList<UUOwned<RecordingScene>> mExtraScenes;
    UUList<UUOwned<MMMolecule>> mMolecules;
};

// Makes a TestAct and hands it to the setup, which may add content; the last act made
// is kept for the test to reach.
class TestActFactory : public MMActFactory {
public:
    explicit TestActFactory(Log* log, std::function<void(TestAct*)> setup = {})
        : mLog(log), mSetup(std::move(setup)) {}

    UUOwned<MMAct> CreateAct(MMStage* stage) const override {
        TestAct* act = NewObject<TestAct>(stage, mLog);
        if (mSetup)
            mSetup(act);
        lastAct = act;
        ++made;
        return UUOwned<MMAct>(act);
    }

    mutable TestAct* lastAct = nullptr;
    mutable int made = 0;

private:
    Log* mLog;
    std::function<void(TestAct*)> mSetup;
};

inline MMMouseEvent MouseAt(int16_t v, int16_t h, uint32_t flags = 0) {
    MMMouseEvent event;
    event.point = UUPointBase<>(v, h);
    event.flags = flags;
    return event;
}

inline MMKeyEvent KeyOf(uint8_t character) {
    MMKeyEvent event;
    event.character = character;
    return event;
}
