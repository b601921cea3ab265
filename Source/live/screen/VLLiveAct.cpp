// The live act's states, sets, scene and screen update.
#include "VLLiveAct.h"

#include "MMDisplayServices.h"
#include "MMStage.h"
#include "MMView.h"
#include "VLLiveModeStates.h"
#include "VLLiveScene.h"
#include "VLLiveStageAccess.h"
#include "VLLiveStartupStates.h"
#include "VLLiveTimingLog.h"
#include "VLMakeOwned.h"
#include "RUVideoCaptureControl.h"

namespace {

// The stage script's records: a 16-bit key, then a 32-bit script id.
constexpr int16_t cStageKeyOffset = 0;
// The id follows the 16-bit key directly, with no padding between them.
constexpr int16_t cStageScriptOffset = 2;

template <class S> UUOwned<VLState> MakeState(VLStateEventAct* act) {
    return UUOwned<VLState>(VLMakeOwned<S>(act));
}

// Looks the states up by key, so they must already have been added to the act. The state manager
// gets a plain pointer while the returned owner keeps the set alive, so the caller has to hold on
// to it.
template <class S> UUOwned<S> MakeSet(VLLiveAct* act, std::initializer_list<VLStateEnum> keys) {
    UUOwned<S> set = VLMakeOwned<S>(act);
    for (VLStateEnum key : keys)
        set->AddState(act->GetState(key));
    act->GetStateManager()->AddStateSet(set.Get());
    return set;
}

} // namespace

// The order matters: the sets and the initial state are looked up among the states made first, and
// notifications are registered last, so that none can reach an act without its states and scene.
VLLiveAct::VLLiveAct(VLStage* stage) : VLStateEventAct(stage) {
    VLLiveLogTime("live act");
    MakeStates();
    MakeSets();
    MakeScene();
    SetInitialState(GetState(cStartupState));
    RegisterNotifications();
}

VLLiveAct::~VLLiveAct() {
    // The sets go in the reverse of the order they were made in, before the base class destructor
    // runs.
    mViewerEnabledSet = UUOwned<VLLiveViewerEnabledSet>();
    mTimeLapseModeSet = UUOwned<VLLiveTimeLapseModeSet>();
    mVideoModeSet = UUOwned<VLLiveVideoModeSet>();
    mStillModeSet = UUOwned<VLLiveStillModeSet>();
}

void VLLiveAct::MakeStates() {
    AddState(cStartupState, MakeState<VLLiveStartupState>(this));
    AddState(cInitializeVideoControlState, MakeState<VLLiveInitializeVideoControlState>(this));
    AddState(cStillImageModeWaitForInputState,
             MakeState<VLLiveStillImageModeWaitForInputState>(this));
    AddState(cStillImageModeTakeSnapshotState,
             MakeState<VLLiveStillImageModeTakeSnapshotState>(this));
    AddState(cStillImageModeViewerEnabledState,
             MakeState<VLLiveStillImageModeViewerEnabledState>(this));
    AddState(cVideoCaptureModeWaitForInputState,
             MakeState<VLLiveVideoCaptureModeWaitForInputState>(this));
    AddState(cVideoCaptureModeCaptureState, MakeState<VLLiveVideoCaptureModeCaptureState>(this));
    AddState(cVideoCaptureModeVideoPlayerEnabledState,
             MakeState<VLLiveVideoCaptureModeVideoPlayerEnabledState>(this));
    AddState(cTimeLapseModeWaitForInputState,
             MakeState<VLLiveTimeLapseModeWaitForInputState>(this));
    AddState(cTimeLapseModeCaptureState, MakeState<VLLiveTimeLapseModeCaptureState>(this));
    AddState(cTimeLapseModeVideoPlayerEnabledState,
             MakeState<VLLiveTimeLapseModeVideoPlayerEnabledState>(this));
    AddState(cStreamingLiveFeedFullScreenState,
             MakeState<VLLiveStreamingLiveFeedFullScreenState>(this));
    AddState(cStillImageFullScreenState, MakeState<VLLiveStillImageFullScreenState>(this));
}

void VLLiveAct::MakeSets() {
    // The sets overlap on purpose of membership: 4 and 12 are in both the still and the viewer
    // set, 7 in the video and the viewer set, 10 in the time-lapse and the viewer set. Key 11 is
    // in none of the four. A changed key value must be changed here as well.
    mStillModeSet = MakeSet<VLLiveStillModeSet>(this, {2, 3, 4, 12});
    mVideoModeSet = MakeSet<VLLiveVideoModeSet>(this, {5, 6, 7});
    mTimeLapseModeSet = MakeSet<VLLiveTimeLapseModeSet>(this, {8, 9, 10});
    mViewerEnabledSet = MakeSet<VLLiveViewerEnabledSet>(this, {4, 12, 7, 10});
}

MMScriptID VLLiveAct::StageScriptFor(const MMGenericScript& stageScript, uint16_t key) {
    long record = stageScript.FindShort(0, cStageKeyOffset, 0, int16_t(key));
    // A negative record means that the key was not found; it must not be used as an index, so the
    // caller gets cNoScriptID.
    return record < 0 ? cNoScriptID : stageScript.GetScriptIDAt(record, cStageScriptOffset);
}

void VLLiveAct::MakeScene() {
    MMGenericScript stageScript = VLLiveStageScript(this);
    MMScriptID scene = StageScriptFor(stageScript, cLiveSceneKey);
    MMScriptID library = StageScriptFor(stageScript, cPictureLibraryKey);
    SetScene(UUOwned<MMScene>(
        VLMakeOwned<VLLiveScene>(GetSceneServices(), GetEnclosure(), scene, library)));
}

void VLLiveAct::RegisterNotifications() {
    // Both callbacks are bound to this act and stay registered until Finalize removes them.
    VLLiveRegisterStageWindowCallbacks(UUOwned<UUCallback>(VLMakeOwned<UUClassCallback<VLLiveAct>>(
                                           this, &VLLiveAct::VideoDeviceAddedToSystemNotification)),
                                       UUOwned<UUCallback>(VLMakeOwned<UUClassCallback<VLLiveAct>>(
                                           this, &VLLiveAct::DisplayModeChangeNotification)));
}

void VLLiveAct::Finalize() {
    // Unregistered before the base class finalizes, so that no notification is queued on an act
    // being taken down.
    VLLiveUnregisterStageWindowCallbacks();
    VLStateEventAct::Finalize();
}

VLLiveScene* VLLiveAct::GetScene() const {
    // Gives null when there is no scene or it is of another type, which UpdateScreen checks for.
    return dynamic_cast<VLLiveScene*>(const_cast<VLLiveAct*>(this)->VLSingleSceneAct::GetScene());
}

// Keeps repaints off the live preview v. A dirty region clear of v is returned as it is; one that
// touches v is replaced by everything around v, not just by its own remainder. With s 1024 wide
// and 768 high and v at top 100, left 200, bottom 500, right 800, the strips are rows 0 to 100 and
// 500 to 768 at full width, and between them columns 0 to 200 and 800 to 1024.
MMRegion VLLiveAct::RegionAroundPreview(const MMRegion& dirty, const UUBoxBase<>& v,
                                        const UUDeltaBase<>& s, const UUBoxBase<>& covered) {
    if (!dirty.Intersects(v))
        return dirty;
    MMRegion around;
    around.Union(UUBoxBase<>(0, 0, v.top, s.h));
    around.Union(UUBoxBase<>(v.top, 0, v.bottom, v.left));
    around.Union(UUBoxBase<>(v.top, v.right, v.bottom, s.h));
    around.Union(UUBoxBase<>(v.bottom, 0, s.v, s.h));
    UUBoxBase<> inside = covered;
    // The part of the preview that is covered must still be painted. Clip trims the box in place:
    // with the same v, a covered box of 450, 700, 600, 900 becomes 450, 700, 500, 800.
    if (inside.Clip(v).HasArea())
        around.Union(inside);
    return around;
}

// The engine's act keeps its regions to itself; the live act changes them in place before
// the engine copies them.
void VLLiveAct::UpdateScreen() {
    VLLiveScene* scene = GetScene();
    RUVideoCaptureControl* camera = scene ? scene->mVideoCaptureControl.Get() : nullptr;
    MMDisplayServices* display =
        MMAct::GetStage() ? MMAct::GetStage()->GetDisplayServices() : nullptr;
    // The preview is left out only while the camera is initialised and visible; otherwise its box
    // is repainted like the rest of the stage.
    if (camera && display && camera->IsInitialized() && camera->GetVisibility()) {
        MMRegion& dirty = const_cast<MMRegion&>(GetScreenDirtyRegion());
        dirty = RegionAroundPreview(dirty, camera->GetDisplayBox(), display->GetSize(),
                                    camera->GetCoveredBox());
    }
    VLStateEventAct::UpdateScreen();
}

void VLLiveAct::ChangeViewBoundsAndInvalidate(UUBoxBase<> box) {
    if (!GetViews().IsEmpty())
        GetViews().Front()->SetViewport(box);
    MMRegion& dirty = const_cast<MMRegion&>(GetOffscreenDirtyRegion());
    // Earlier dirt is discarded, so the given box alone is left to redraw. This happens even when
    // there is no view to resize.
    dirty.Clear();
    dirty.Union(box);
}

void VLLiveAct::VideoDeviceAddedToSystemNotification() {
    // The callback only queues an event; the handling is left to the live state that receives it.
    GetEventQueue()->Queue(VLLiveEvent(&VLLiveState::HandleVideoDeviceAttachedNotification));
}

void VLLiveAct::DisplayModeChangeNotification() {
    // Queued like the device notification, so no state code runs inside the window's callback.
    GetEventQueue()->Queue(VLLiveEvent(&VLLiveState::HandleVideoDisplayChange));
}
