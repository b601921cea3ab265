// The program's first screen: its splash picture stays up while the three capture libraries
// are scanned once, and at least one second from the scan's start; then the stage changes to
// the live act.
//
//   opened  --50 ms-->  scanning (wait cursor)  --1000 ms after the scan began, or at once
//   after a longer scan-->  change to the live act posted
#pragma once

#include <cstdint>

#include "MM2DPictureMolecule.h"
#include "MMGenericScript.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VLAct.h"
#include "VLScene.h"

typedef MMScriptID MMScriptedVLStaticPictureID;

class VLIntroScene : public VLScene {
public:
    // Offsets of the splash's record: its picture, top left corner and layer.
    static constexpr int16_t cPictureOffset = 0;
    static constexpr int16_t cLocationOffset = 4;
    static constexpr int16_t cLayerOffset = 8;
    static constexpr int32_t cScanDelay = 50;
    static constexpr int32_t cShortestSplash = 1000;

    // Shows the splash and schedules the scan.
    VLIntroScene(MMSceneServices* services, MMEnclosure* enclosure,
                 const MMScriptedVLStaticPictureID& sceneID);
    ~VLIntroScene() override;

    // Scans the libraries and times the change to the live act.
    void UpdateThumbnailManagers();
    // Posts the change to the live act.
    void ChangeScene();

    MM2DPictureMolecule* GetSplash() const { return mSplash.Get(); }

protected:
    // The scan itself: the stage's three thumbnail lists from their folders.
    virtual void ScanLibraries();

private:
    void Schedule(void (VLIntroScene::*step)(), int32_t time);

    UUOwned<MM2DPictureMolecule> mSplash;
    // The scene's share of the callback it scheduled last; the task group holds the other.
    UURefCount<UUCallback> mPendingCallback;
};

class VLIntroAct : public VLSingleSceneAct {
public:
    // The stage script's key of the record naming the intro scene's script.
    static constexpr uint16_t cIntroKey = 0;

    explicit VLIntroAct(VLStage* stage);

    // The intro scene's script: the stage script's first record with key 0; none when the
    // stage script has no such record.
    static MMScriptID FindIntroScript(const MMGenericScript& stageScript);
};
