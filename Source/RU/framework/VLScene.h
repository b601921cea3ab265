// The program's scenes: VLScene owns its molecules and a sound manager for its effects;
// VLStateEventScene adds callbacks that queue a prepared event on the act's state-machine
// queue; VLCommonScene adds a scripted background picture and a mouse catcher over the
// whole stage that swallows clicks below its layer.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "MMMolecule.h"
#include "MMScene.h"
#include "RUEvent.h"
#include "UUList.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VLSoundManager.h"

class VLAct;
class VLRolloverButtonMolecule;
class VLStage;
class VLStateEventAct;

// The stage's size in the window: 537 high, 980 wide.
constexpr int32_t cAppHeight = 537;
constexpr int32_t cAppWidth = 980;

class VLScene : public MMScene {
public:
    VLScene(MMSceneServices* services, MMEnclosure* enclosure);
    // The sound manager goes first, then the molecules (each finalized), then the scene.
    ~VLScene() override;

    // Null when the act or the stage is not the program's.
    VLAct* GetAct() const;
    VLStage* GetStage() const;
    VLSoundManager* GetSoundManager() const { return mSoundManager.Get(); }
    bool ProcessKeyEvent(const MMKeyEvent& event) override;

    // The scene takes the molecule over; returns it.
    MMMolecule* AddMolecule(UUOwned<MMMolecule> molecule);
    const UUList<UUOwned<MMMolecule>>& GetMolecules() const { return mMolecules; }

protected:
    UUList<UUOwned<MMMolecule>> mMolecules;

private:
    UUOwned<VLSoundManager> mSoundManager;
};

class VLStateEventScene : public VLScene {
public:
    VLStateEventScene(MMSceneServices* services, MMEnclosure* enclosure);

    VLStateEventAct* GetAct() const;
    bool ProcessKeyEvent(const MMKeyEvent& event) override;
    // A callback that appends the same event to the act's queue on every run: what a
    // button's click runs.
    UUOwned<UUCallback> CreateQueueEventCallback(UURefCount<RUEvent> event) const;
    // A button of the script item whose every click appends the event to the act's queue,
    // playing its click sound through this scene's sound manager. The caller keeps it.
    UUOwned<VLRolloverButtonMolecule> CreateRolloverButton(MMScriptID id,
                                                           UURefCount<RUEvent> event);
};

typedef MMScriptID MMScriptedVLCommonSceneID;

class VLCommonScene : public VLStateEventScene {
public:
    // Script offsets: the scene item's background item, and the background item's picture,
    // top left corner and layer.
    static constexpr int16_t cBackgroundItemOffset = 2;
    static constexpr int16_t cPictureOffset = 0;
    static constexpr int16_t cLocationOffset = 4;
    static constexpr int16_t cLayerOffset = 8;

    VLCommonScene(MMSceneServices* services, MMEnclosure* enclosure,
                  const MMScriptedVLCommonSceneID& sceneID);
    ~VLCommonScene() override;

    // Replaces the catcher by one over the whole stage at the layer: a click on it does
    // nothing, so nothing below that layer can be clicked.
    void EnableMouseCatcher(int32_t layer);
    void DisableMouseCatcher();
    MMMolecule* GetMouseCatcher() const { return mMouseCatcher.Get(); }
    const MMGenericScript& GetSceneScript() const { return mSceneScript; }

private:
    void AddBackground();

    MMGenericScript mSceneScript;
    UUOwned<MMMolecule> mMouseCatcher;
};
