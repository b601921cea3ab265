// The full-screen live picture and still picture states.
#include "VLLiveFullScreenStates.h"

#include "MMCommand.h"
#include "MMGenericScript.h"
#include "MMMouseInterpreter.h"
#include "RUMessage.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLGraphicsUtilities.h"
#include "VLLiveAct.h"
#include "VLLiveFullScreenHost.h"
#include "VLLiveModeLibraries.h"
#include "VLLiveScene.h"
#include "VLLiveStageAccess.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLSnapshotWriter.h"
#include "VLSoundManager.h"
#include "VLThumbnailDataManager.h"
#include "VLVistrelZRUtilities.h"

namespace {

using Handler = void (VLLiveState::*)();

// The camera streams 321 by 241 for a 320 by 240 picture shown on the whole display.
const UUDeltaBase<> cSmallCaptureSize(240, 320);
// State 11 swaps the small size for this one on entry and back on leaving, so the two constants
// must stay a pair. Both are written height first.
const UUDeltaBase<> cFullScreenSmallCaptureSize(241, 321);

// The capture toggle's click sound: offset 24 of the rollover-button record of the toggle
// record's first item.
constexpr int16_t cRolloverSoundOffset = 24;
constexpr int16_t cToggleFirstItemOffset = 0;
constexpr int16_t cToggleItemButtonOffset = 4;

// The stage's size in the window.
const UUDeltaBase<> cWindowStageSize(cAppHeight, cAppWidth);

UUBoxBase<> BoxOf(UUDeltaBase<> size) {
    return UUBoxBase<>(0, 0, size.v, size.h);
}

// The sound number is reached by following script references: scene to capture toggle, toggle to
// its first item, item to its button, then the long at the sound offset. Without a scene or a
// sound manager no script is read.
void PlayCaptureClickSound(VLLiveScene* scene) {
    if (!scene || !scene->GetSoundManager())
        return;
    MMGenericScript toggle(scene->mSceneScript.GetScriptIDAt(0, VLLiveScene::cCaptureButtonOffset));
    MMGenericScript item(toggle.GetScriptIDAt(0, cToggleFirstItemOffset));
    MMGenericScript button(item.GetScriptIDAt(0, cToggleItemButtonOffset));
    scene->GetSoundManager()->PlaySoundEffect(MMSoundID(button.GetLongAt(0, cRolloverSoundOffset)),
                                              UUOwned<UUCallback>(), false);
}

// The still folder from the preferences (the default one when none is stored).
bool StillFolder(VLPreferenceManager* preferences, UUDirectory* folder) {
    return preferences &&
           preferences->GetFolder(VLPreferenceKeys::cStillImageFolder,
                                  preferences->mDefaultStillFolder.GetString(), *folder);
}

} // namespace

// ---- What both states share

VLLiveFullScreenState::~VLLiveFullScreenState() {
    // Covers destruction without a preceding Leave: the molecule is still finalized before its
    // owner goes.
    SetCover(UUOwned<MMMolecule>(), nullptr);
}

// The visual is a plain pointer to an object the molecule holds, so both are replaced together and
// the pointer must not outlive the molecule. The old molecule is finalized first; passing two
// nulls just removes the cover.
void VLLiveFullScreenState::SetCover(UUOwned<MMMolecule> molecule, MM2DSolidBoxVisual* visual) {
    if (mCoverMolecule)
        mCoverMolecule->Finalize();
    mCoverMolecule = molecule;
    mCoverVisual = visual;
}

// The cover is in place before the window mode changes. Its size comes from the derived state's
// GetStageSize, so a state that needs another size or a clickable cover replaces it through
// SetCover after this call.
void VLLiveFullScreenState::Enter() {
    VLState::Enter();
    if (VLLiveScene* scene = GetScene()) {
        UUOwned<MM2DSolidBoxVisual> cover =
            VLMakeOwned<MM2DSolidBoxVisual>(cCoverColour, BoxOf(GetStageSize()), cCoverLayer);
        // The plain pointer is taken here because the next statement hands the visual's ownership
        // to the molecule.
        MM2DSolidBoxVisual* visual = cover.Get();
        SetCover(UUOwned<MMMolecule>(
                     VLMakeOwned<MMPlanarVisualMolecule>(scene, UUOwned<MMPlanarVisual>(cover))),
                 visual);
    }
    if (VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get())
        host->SetWindowModes(VLLiveFullScreenHost::cFullScreen);
}

void VLLiveFullScreenState::Leave() {
    SetCover(UUOwned<MMMolecule>(), nullptr);
    if (VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get())
        host->SetWindowModes(VLLiveFullScreenHost::cWindowed);
    VLState::Leave();
}

UUBoxBase<> VLLiveFullScreenState::PreviewBounds(UUDeltaBase<> captureSize, UUBoxBase<> frame,
                                                 bool keepSize) {
    return VLGraphicsUtilities::GetNewCenteredBounds(BoxOf(captureSize), frame, keepSize);
}

UUDeltaBase<> VLLiveFullScreenState::ScreenResolution() const {
    return VLDisplayModeUtilities::GetScreenResolution();
}

// The adjustments dialog is destroyed before the controller is shut down. Both states call this
// ahead of the switch to full screen, and RestartCamera later brings the camera up again.
void VLLiveFullScreenState::ShutDownCamera() {
    VLLiveScene* scene = GetScene();
    if (!scene)
        return;
    scene->DestroyImageAdjustmentsDialog();
    if (scene->mVideoCaptureControl)
        scene->mVideoCaptureControl->DeInitialize(false);
}

// The offscreen and the act's first view must cover the same area, so they change together. The
// offscreen goes first, because the view change also marks the whole box for redrawing.
void VLLiveFullScreenState::Resize(UUDeltaBase<> size) {
    if (VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get())
        host->ChangeOffscreenSize(size);
    if (VLLiveAct* act = GetAct())
        act->ChangeViewBoundsAndInvalidate(BoxOf(size));
}

// The order matters: the controller is initialised at the box's corner, then wired, sized and
// started, and stored settings go out only to a ZR camera that is already started. Initialize
// reports success as 0; any other result ends the run before sizing and starting.
bool VLLiveCameraRestart::Run(VLLiveCameraRestart& camera, UUBoxBase<> box) {
    int32_t result = camera.Initialize(box.GetTopLeft());
    // Wired after a failed start too: a camera coming or going is still noticed.
    camera.WireEvents();
    if (result != 0)
        return false;
    camera.SetSize(UUDeltaBase<>(box.GetHeight(), box.GetWidth()));
    camera.Start();
    if (camera.IsZRCamera())
        camera.SendStoredSettings();
    return true;
}

// The live screen's capture controller, started again for a full-screen state.
class VLLiveFullScreenState::ControllerRestart : public VLLiveCameraRestart {
public:
    // The references are taken without checks, so the caller must have made sure that the scene
    // has both a controller and a configuration. The object is needed only during Run; the
    // callbacks it wires are built from the state's event queue and a state handler, not from this
    // object.
    ControllerRestart(VLLiveFullScreenState& state, VLLiveScene& scene, Handler button)
        : mState(state), mScene(scene), mCamera(*scene.mVideoCaptureControl), mButton(button) {}

    int32_t Initialize(UUPointBase<> location) override {
        RUVideoCaptureControl::Point point(location.v, location.h);
        return mCamera.Initialize(mScene.GetPreviewWindow(), point, *mScene.mVideoConfiguration);
    }
    void WireEvents() override {
        // The handler depends on where the picture is going: full screen passes the snapshot
        // click, the windowed preview the ordinary hardware button press.
        mCamera.SetHardwareButtonPressCallback(
            VLLiveQueueCallback(mState.GetEventQueue(), mButton));
        mCamera.SetUnplugCallback(
            VLLiveQueueCallback(mState.GetEventQueue(), &VLLiveState::HandleHardwareUnplug));
    }
    void SetSize(UUDeltaBase<> size) override {
        mCamera.SetSize(RUVideoCaptureControl::Size(size.v, size.h));
    }
    void Start() override { mCamera.Start(); }
    bool IsZRCamera() const override {
        RUVideoConfiguration::DeviceID id;
        RUVideoConfiguration::Size size;
        mScene.mVideoConfiguration->GetCurrentVideoCaptureDevice(id, size);
        return VLVistrelZRUtilities::IsVistrelZRDevice(id);
    }
    void SendStoredSettings() override { mState.ApplyStoredCameraSettings(); }

private:
    VLLiveFullScreenState& mState;
    VLLiveScene& mScene;
    RUVideoCaptureControl& mCamera;
    Handler mButton;
};

// False means either that the scene, controller, configuration or event queue is missing, or that
// the camera failed to initialise. True therefore also tells the caller that the scene and its
// controller exist.
bool VLLiveFullScreenState::RestartCamera(UUBoxBase<> box, Handler button) {
    VLLiveScene* scene = GetScene();
    if (!scene || !scene->mVideoCaptureControl || !scene->mVideoConfiguration || !GetEventQueue())
        return false;
    ControllerRestart camera(*this, *scene, button);
    return VLLiveCameraRestart::Run(camera, box);
}

// Lets Leave find out where the machine is heading. The state is checked for null first, so a
// missing state never matches an empty next state.
bool VLLiveFullScreenState::IsLeavingFor(VLStateEnum key) const {
    VLLiveAct* act = GetAct();
    return act && act->GetState(key) &&
           act->GetStateManager()->GetNextState() == act->GetState(key);
}

// The size is written only on success. State 11 relies on this: it fills in a default beforehand
// and still has it when no device is current.
bool VLLiveFullScreenState::CaptureSize(UUDeltaBase<>* size) const {
    VLLiveScene* scene = GetScene();
    if (!scene || !scene->mVideoConfiguration ||
        !scene->mVideoConfiguration->HasCurrentCaptureDevice())
        return false;
    RUVideoConfiguration::Name name;
    RUVideoConfiguration::Size capture;
    scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(name, capture);
    *size = UUDeltaBase<>(capture.v, capture.h);
    return true;
}

// The current device is read first for its name, so that only the size changes when the pair is
// written back. Without a current device nothing is stored.
void VLLiveFullScreenState::SetCaptureSize(UUDeltaBase<> size) const {
    VLLiveScene* scene = GetScene();
    RUVideoConfiguration::Name name;
    RUVideoConfiguration::Size capture;
    if (scene && scene->mVideoConfiguration &&
        scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(name, capture))
        scene->mVideoConfiguration->SetCurrentVideoCaptureDevice(
            name, RUVideoConfiguration::Size(size.v, size.h));
}

// ---- State 11

UUDeltaBase<> VLLiveStreamingLiveFeedFullScreenState::GetStageSize() const {
    return cWindowStageSize;
}

// The camera goes down before the window changes and comes up only once the window, view and cover
// have the screen's size. The base Enter makes a plain cover of window size, which the clickable
// one then replaces.
void VLLiveStreamingLiveFeedFullScreenState::Enter() {
    UUDeltaBase<> screen = ScreenResolution();
    VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get();
    if (host)
        host->SetStageSize(screen);
    ShutDownCamera();
    VLLiveFullScreenState::Enter();
    Resize(screen);
    MakeClickableCover(screen);
    // With no device this default still gives a box to compute with, but nothing is stored. With a
    // device set to 240 by 320 (height first), the stored size becomes 241 by 321; other sizes are
    // used unchanged.
    UUDeltaBase<> capture = cSmallCaptureSize;
    bool hasDevice = CaptureSize(&capture);
    if (hasDevice && capture == cSmallCaptureSize) {
        capture = cFullScreenSmallCaptureSize;
        SetCaptureSize(capture);
    }
    UUBoxBase<> bounds = PreviewBounds(capture, BoxOf(screen), false);
    // The picture is made visible only after a successful start, which also guarantees that the
    // scene used on the next line is there.
    if (RestartCamera(bounds, &VLLiveState::HandleSnapshotButtonClick))
        GetScene()->mVideoCaptureControl->SetVisibility(MMVisibility(1));
    // Cleared on each entry, so that Leave rescans the folder only for pictures taken during this
    // stay.
    mSnapshotTaken = false;
}

// A click anywhere on this cover runs the scene's FullScreenClickedOn command. SetCover finalizes
// the plain cover made by the base Enter, so only one is present at a time.
void VLLiveStreamingLiveFeedFullScreenState::MakeClickableCover(UUDeltaBase<> size) {
    VLLiveScene* scene = GetScene();
    if (!scene)
        return;
    MMCommand command =
        MMCreateClassCommand(scene->GetTaskGroup(), scene, &VLLiveScene::FullScreenClickedOn);
    UUOwned<MMMouseInterpreter> interpreter(VLMakeOwned<MMSingleEventInterpreter>(
        scene->GetSceneServices()->GetAct(), command, nullptr));
    UUOwned<MM2DSolidBoxVisual> cover =
        VLMakeOwned<MM2DSolidBoxVisual>(cCoverColour, BoxOf(size), cCoverLayer);
    MM2DSolidBoxVisual* visual = cover.Get();
    SetCover(UUOwned<MMMolecule>(VLMakeOwned<MM2DMouseVisualMolecule>(scene, interpreter,
                                                                      UUOwned<MM2DVisual>(cover))),
             visual);
}

// The camera is shut down while the full-screen window still exists, and started again in
// the windowed one.
void VLLiveStreamingLiveFeedFullScreenState::Leave() {
    VLLiveScene* scene = GetScene();
    UUDeltaBase<> capture;
    // Decided before the shutdown below, since it asks whether the camera was running on the way
    // out. It is false when the next state initialises the camera itself, which would otherwise
    // meet one already started.
    bool restart = scene && IsCameraInitialized() && CaptureSize(&capture) &&
                   !IsLeavingFor(cInitializeVideoControlState);
    if (IsCameraInitialized())
        scene->mVideoCaptureControl->DeInitialize(false);
    Resize(cWindowStageSize);
    if (VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get())
        host->SetStageSize(cWindowStageSize);
    VLLiveFullScreenState::Leave();
    if (mSnapshotTaken)
        RescanStillFolder();
    if (restart) {
        // Undoes the swap made on entry: a stored 241 by 321 becomes 240 by 320 again before the
        // preview box is computed. Any other size passes through.
        if (capture == cFullScreenSmallCaptureSize) {
            capture = cSmallCaptureSize;
            SetCaptureSize(capture);
        }
        // Back in the window the picture is placed in the scene's preview area with its size kept,
        // and the hardware button gets its windowed handler again.
        UUBoxBase<> bounds = PreviewBounds(capture, scene->GetPreviewArea(), true);
        if (RestartCamera(bounds, &VLLiveState::HandleHardwareButtonPress))
            scene->mVideoCaptureControl->SetVisibility(MMVisibility(1));
    }
}

// The still list takes the new pictures in whatever mode follows; the strip is made from it
// when the still mode's library is shown again. Done before the camera runs again, whose
// frames would slow the scan.
void VLLiveStreamingLiveFeedFullScreenState::RescanStillFolder() {
    VLLiveScene* scene = GetScene();
    UUDirectory folder;
    if (scene && scene->mStillImageLibrary && GetAct() &&
        StillFolder(GetAct()->GetPreferenceManager(), &folder))
        scene->mStillImageLibrary->UpdateThumbnails(folder);
}

// A live picture is nothing without its camera, so this state leaves at once. Since the next state
// is the initialising one, Leave skips its own restart.
void VLLiveStreamingLiveFeedFullScreenState::HandleHardwareUnplug() {
    VLLiveFullScreenState::HandleHardwareUnplug();
    SetNextState(cInitializeVideoControlState);
}

void VLLiveStreamingLiveFeedFullScreenState::HandleSnapshotButtonClick() {
    VLLiveScene* scene = GetScene();
    PlayCaptureClickSound(scene);
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    // Failure is assumed from the start, so a missing scene, controller or still folder is
    // reported like a failed grab. Only a result of 0 from the writer counts as a picture taken.
    int32_t message = VLSnapshotWriter::cGrabFailedMessage;
    VLSnapshotWriter::Settings settings;
    if (scene && scene->mVideoCaptureControl && StillFolder(preferences, &settings.folder)) {
        preferences->GetString(VLPreferenceKeys::cStillImageFilenamePrefix, settings.prefix);
        // JPEG is put in before the stored preference is asked for, so the setting has a defined
        // value whatever that call finds.
        settings.fileType = cJPEGFileTypeItem;
        preferences->GetStillImageFileType(&settings.fileType);
        VLControllerFrameSource frames(*scene->mVideoCaptureControl);
        message = VLSnapshotWriter::Take(frames, settings, nullptr);
    }
    if (message == 0) {
        mSnapshotTaken = true;
    } else if (GetEventQueue()) {
        // The message is queued as an event of its own, so it is shown after this click handler
        // has returned.
        GetEventQueue()->Queue(
            RUMakeEvent<RUClassEvent1Parameter<VLLiveStreamingLiveFeedFullScreenState>>(
                &VLLiveStreamingLiveFeedFullScreenState::HandleUnsuccessfulSnapshot, message));
    }
}

void VLLiveStreamingLiveFeedFullScreenState::HandleUnsuccessfulSnapshot(long message) {
    RUMessage::Activate(RUMessage::MessageType(0), RUMessage::MessageContext(4), int32_t(message),
                        cMessageTitle);
}

// The scene's mode is the index into the table: 0 still, 1 video, 2 time lapse. Without a scene
// the index is -1, and for that or for a value of 3 or more no next state is set.
void VLLiveStreamingLiveFeedFullScreenState::ExitFullScreenState() {
    VLLiveScene* scene = GetScene();
    static constexpr VLStateEnum cWaitingStates[] = {cStillImageModeWaitForInputState,
                                                     cVideoCaptureModeWaitForInputState,
                                                     cTimeLapseModeWaitForInputState};
    int32_t mode = scene ? int32_t(scene->GetCurrentMode()) : -1;
    if (mode >= 0 && mode < 3)
        SetNextState(cWaitingStates[mode]);
}

// Only the box is recomputed for the new screen; the camera keeps running at its capture size.
// Without an initialised camera or a current device there is no picture to place.
void VLLiveStreamingLiveFeedFullScreenState::HandleVideoDisplayChange() {
    UUDeltaBase<> capture;
    if (!IsCameraInitialized() || !CaptureSize(&capture))
        return;
    GetScene()->mVideoCaptureControl->SetBounds(
        PreviewBounds(capture, BoxOf(ScreenResolution()), false));
}

// ---- State 12

void VLLiveStillImageFullScreenState::Enter() {
    // The stage size is set and the camera shut down before the base Enter switches the window
    // mode, the same order as in state 11.
    UUDeltaBase<> screen = ScreenResolution();
    if (VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get())
        host->SetStageSize(screen);
    ShutDownCamera();
    // The camera is off, but its coming and going still reach the state.
    VLLiveScene* scene = GetScene();
    if (scene && scene->mVideoCaptureControl && GetEventQueue())
        scene->mVideoCaptureControl->SetUnplugCallback(
            VLLiveQueueCallback(GetEventQueue(), &VLLiveState::HandleHardwareUnplug));
    VLLiveFullScreenState::Enter();
    // The flag describes this stay only; ExitFullScreenState reads it to choose the next state.
    mCameraLost = false;
    Resize(screen);
    // The windowed viewer is borrowed for the full-screen picture: it is raised to this state's
    // layer, freed from keeping the picture's size and stretched over the screen. Leave must put
    // back each of these settings.
    if (scene && scene->mStillImageViewer) {
        VLStillImageViewer* viewer = scene->mStillImageViewer.Get();
        viewer->MakeVisible();
        viewer->SetLayer(cViewerLayer);
        viewer->SetKeepSize(false);
        viewer->SetBounds(BoxOf(screen));
    }
    VLLiveModeLibraries* libraries = VLLiveModeLibraries::For(scene);
    // Stepping starts from the still library's selection. Without libraries the index is -1, and
    // an index outside the list shows no picture.
    mThumbnailIndex = libraries ? libraries->GetSelection(VLLiveModeLibraries::cStillMode) : -1;
    if (mThumbnailIndex >= 0 && mThumbnailIndex < EntryCount())
        Show(mThumbnailIndex);
}

void VLLiveStillImageFullScreenState::Leave() {
    VLLiveScene* scene = GetScene();
    // Read once at the start because it serves twice: as the viewer's restored bounds and as the
    // box for the restarted camera.
    UUBoxBase<> preview = scene ? scene->GetPreviewArea() : UUBoxBase<>();
    if (scene && scene->mStillImageViewer) {
        VLStillImageViewer* viewer = scene->mStillImageViewer.Get();
        viewer->ClearImage();
        viewer->SetLayer(VLLiveScene::cStillViewerLayer);
        viewer->SetKeepSize(true);
        viewer->SetBounds(preview);
        viewer->MakeInvisible();
    }
    if (VLLiveModeLibraries* libraries = VLLiveModeLibraries::For(scene)) {
        // The index reached by stepping becomes the library's selection and is scrolled into view,
        // so the strip matches the picture last chosen in full screen.
        libraries->SetSelection(VLLiveModeLibraries::cStillMode, mThumbnailIndex);
        libraries->MakeSelectionVisible(VLLiveModeLibraries::cStillMode);
    }
    Resize(cWindowStageSize);
    if (VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get())
        host->SetStageSize(cWindowStageSize);
    VLLiveFullScreenState::Leave();
    // Camera initialisation starts the camera itself, and cannot start one already running.
    if (!IsLeavingFor(cInitializeVideoControlState))
        RestartCamera(preview, &VLLiveState::HandleHardwareButtonPress);
}

// A missing list counts as empty, which keeps Enter from showing anything and Step from moving.
int32_t VLLiveStillImageFullScreenState::EntryCount() const {
    VLThumbnailDataManager* list = VLLiveThumbnailList(GetAct(), VLLiveModeLibraries::cStillMode);
    return list ? list->GetEntries().GetSize() : 0;
}

// False covers a missing list or library, an index out of range and a picture the library could
// not set. Step takes it as the signal to try the next entry.
bool VLLiveStillImageFullScreenState::Show(int32_t index) {
    VLThumbnailDataManager* list = VLLiveThumbnailList(GetAct(), VLLiveModeLibraries::cStillMode);
    VLLiveModeLibraries* libraries = VLLiveModeLibraries::For(GetScene());
    if (!list || !libraries || index < 0 || index >= list->GetEntries().GetSize())
        return false;
    const UUDirectoryEntryInfo& entry = list->GetEntries()[index]->mEntry;
    return libraries->SetStillImage(entry.mFolder, entry.mName);
}

// Direction is -1 or 1. Entries that cannot be shown are passed over, and there is no wrapping.
// With 5 entries and index 2, a step of 1 tries 3, then 4 if 3 fails, and stops there because 4 is
// not below count - 1. Going back, the last index tried is 0.
void VLLiveStillImageFullScreenState::Step(int32_t direction) {
    int32_t count = EntryCount();
    while (mThumbnailIndex >= (direction < 0 ? 1 : 0) &&
           mThumbnailIndex < (direction < 0 ? count : count - 1)) {
        mThumbnailIndex += direction;
        if (Show(mThumbnailIndex))
            return;
    }
}

// Unlike the live picture, a still one can stay on screen without a camera, so the loss is only
// noted and acted on at exit.
void VLLiveStillImageFullScreenState::HandleHardwareUnplug() {
    VLLiveFullScreenState::HandleHardwareUnplug();
    mCameraLost = true;
}

// A camera that arrives while none is initialised needs the same start-up as one that was lost, so
// it sets the same flag. With a camera already running the arrival is ignored.
void VLLiveStillImageFullScreenState::HandleVideoDeviceAttachedNotification() {
    if (!IsCameraInitialized())
        mCameraLost = true;
}

void VLLiveStillImageFullScreenState::ExitFullScreenState() {
    // Both conditions are needed: the flag says a camera came or went, and the second test that
    // none is running now. The initialising state then starts the camera, and Leave does not; on
    // the other path Leave restarts it.
    if (mCameraLost && !IsCameraInitialized()) {
        mCameraLost = false;
        SetNextState(cInitializeVideoControlState);
    } else {
        SetNextState(cStillImageModeViewerEnabledState);
    }
}

// Nothing is redone when the host's stage size already equals the screen. Otherwise the window,
// cover and viewer must all take the new size, or part of the screen would be left uncovered or
// the picture misplaced.
void VLLiveStillImageFullScreenState::HandleVideoDisplayChange() {
    UUDeltaBase<> screen = ScreenResolution();
    VLLiveFullScreenHost* host = VLLiveFullScreenHost::Get();
    if (host && host->GetStageSize() == screen)
        return;
    Resize(screen);
    // The existing cover is resized in place, so its molecule is kept; there is none when the
    // state was entered without a scene.
    if (GetCoverVisual())
        GetCoverVisual()->SetBounds(BoxOf(screen));
    if (VLLiveScene* scene = GetScene(); scene && scene->mStillImageViewer)
        scene->mStillImageViewer->SetBounds(BoxOf(screen));
}
