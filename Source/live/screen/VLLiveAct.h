// The act of the live screen: the thirteen live states and the four sets of the live state
// machine, the live scene, and screen updates that never paint over the camera's picture,
// which the capture controller draws straight into the stage window.
//
// Sets, in the order they leave and enter: still (2, 3, 4, 12), video (5, 6, 7), time lapse
// (8, 9, 10), viewer enabled (4, 12, 7, 10). States 0, 1 and 11 are in none. State 0 is
// entered at the machine's first tick.
#pragma once

#include "MMGenericScript.h"
#include "MMRegion.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "VLLiveState.h"
#include "VLStateEventAct.h"

class VLLiveScene;
class VLStage;

class VLLiveAct : public VLStateEventAct {
public:
    // The stage script's keys of the live scene's and the picture library's scripts.
    static constexpr uint16_t cLiveSceneKey = 2;
    static constexpr uint16_t cPictureLibraryKey = 3;

    explicit VLLiveAct(VLStage* stage);
    ~VLLiveAct() override;

    // Drops the stage window's notifications, then stops the state machine.
    void Finalize() override;
    VLLiveScene* GetScene() const;
    void UpdateScreen() override;
    // The first view shows the box, and the whole box is drawn again at the next update.
    void ChangeViewBoundsAndInvalidate(UUBoxBase<> box);

    void VideoDeviceAddedToSystemNotification();
    void DisplayModeChangeNotification();

    // The dirty region to copy to the screen: unchanged when it does not touch the preview
    // box; otherwise the four boxes around the preview box on a screen of the size, and the
    // part of the preview box that the preview leaves covered (a modeless dialog over it).
    static MMRegion RegionAroundPreview(const MMRegion& dirty, const UUBoxBase<>& preview,
                                        const UUDeltaBase<>& screen,
                                        const UUBoxBase<>& covered = UUBoxBase<>());

    VLLiveStillModeSet* GetStillModeSet() const { return mStillModeSet.Get(); }
    VLLiveVideoModeSet* GetVideoModeSet() const { return mVideoModeSet.Get(); }
    VLLiveTimeLapseModeSet* GetTimeLapseModeSet() const { return mTimeLapseModeSet.Get(); }
    VLLiveViewerEnabledSet* GetViewerEnabledSet() const { return mViewerEnabledSet.Get(); }

private:
    void MakeStates();
    void MakeSets();
    void MakeScene();
    void RegisterNotifications();
    static MMScriptID StageScriptFor(const MMGenericScript& stageScript, uint16_t key);

    UUOwned<VLLiveStillModeSet> mStillModeSet;
    UUOwned<VLLiveVideoModeSet> mVideoModeSet;
    UUOwned<VLLiveTimeLapseModeSet> mTimeLapseModeSet;
    UUOwned<VLLiveViewerEnabledSet> mViewerEnabledSet;
};
