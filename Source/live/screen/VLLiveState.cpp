// What the live states share: the base handlers, the preference dialog a state holds, and
// the mode sets' libraries.
#include "VLLiveState.h"

#include <cstdio>

#include "UUCallback.h"
#include "VLLiveAct.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLLiveScene.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

namespace {

using Handler = void (VLLiveState::*)();

// Turns reports from the camera and the widgets into queued events, and holds the answers the live
// states share. A callback made here keeps one prebuilt event and appends it to the queue on each
// run, so the handler runs at dispatch, on the state current then, and not inside the caller.
// States reach the camera through act and scene, looked up at each use and checked for null. The
// mode sets index one table by mode to switch their picture library on and off.
class QueueHandlerCallback : public UUCallback {
public:
    QueueHandlerCallback(RUEventQueue* queue, Handler handler)
        : mQueue(queue), mEvent(VLLiveEvent(handler)) {}
    void Callback() override { mQueue->Queue(mEvent); }

private:
    RUEventQueue* mQueue; // borrowed: the act's, which outlives the camera and the widgets
    UURefCount<RUEvent> mEvent;
};

} // namespace

UUOwned<UUCallback> VLLiveQueueCallback(RUEventQueue* queue, Handler handler) {
    return UUOwned<UUCallback>(VLMakeOwned<QueueHandlerCallback>(queue, handler));
}

VLLiveState::~VLLiveState() {
    // The act is going: the dialog goes without touching the camera.
    if (mPreferenceDialog)
        mPreferenceDialog->Finalize();
}

VLLiveAct* VLLiveState::GetAct() const {
    return dynamic_cast<VLLiveAct*>(VLState::GetAct());
}

VLLiveScene* VLLiveState::GetScene() const {
    VLLiveAct* act = GetAct();
    return act ? act->GetScene() : nullptr;
}

// Replacing one open dialog by another leaves the preview hidden throughout, because the second
// request to hide finds the flag already set and returns.
void VLLiveState::SetPreferenceDialog(UUOwned<MMMolecule> dialog) {
    if (mPreferenceDialog)
        mPreferenceDialog->Finalize();
    mPreferenceDialog = dialog;
    HidePreviewForDialog(!mPreferenceDialog.IsEmpty());
}

void VLLiveState::HidePreviewForDialog(bool hide) {
    VLLiveScene* scene = GetScene();
    RUVideoCaptureControl* camera = scene ? scene->mVideoCaptureControl.Get() : nullptr;
    if (hide == mPreviewHiddenForDialog || camera == nullptr)
        return;
    // A preview that isn't running or is already hidden is left alone and the flag stays false.
    // Otherwise closing the dialog would show a picture that something else, such as the viewer
    // set, had hidden.
    if (hide && !(camera->IsInitialized() && camera->GetVisibility()))
        return;
    // Updated before the test below, so that a camera released while the dialog was open doesn't
    // leave the flag set after closing.
    mPreviewHiddenForDialog = hide;
    if (!camera->IsInitialized())
        return;
    camera->SetVisibility(MMVisibility(hide ? 0 : 1));
    // Only hiding needs this: the stage beneath has to be drawn again where the picture was.
    if (hide && GetAct())
        GetAct()->InvalidateOffscreenBox(camera->GetDisplayBox());
}

bool VLLiveState::IsCameraInitialized() const {
    VLLiveScene* scene = GetScene();
    return scene && scene->mVideoCaptureControl && scene->mVideoCaptureControl->IsInitialized();
}

void VLLiveState::Post(Handler handler) {
    if (GetEventQueue())
        GetEventQueue()->Queue(VLLiveEvent(handler));
}

// One callback reports both directions. With an initialised camera the event is taken as its loss
// and the camera is released; without one, only the configuration is rebuilt and the adjustments
// dialog closed.
void VLLiveState::HandleHardwareUnplug() {
    VLLiveScene* scene = GetScene();
    bool initialized = IsCameraInitialized();
    std::printf("HARDWARE PLUG/UNPLUG: %d\n", initialized ? 1 : 0);
    std::fflush(stdout);
    if (!scene)
        return;
    if (initialized) {
        // The camera drew its last frame straight into the window: the screen beneath it is
        // drawn again once the camera is released.
        UUBoxBase<> preview = scene->mVideoCaptureControl->GetDisplayBox();
        scene->mVideoCaptureControl->DeInitialize(false);
        if (GetAct())
            GetAct()->InvalidateOffscreenBox(preview);
        // Releasing dropped the unplug callback: whichever state follows, the camera's
        // return must still be heard.
        if (GetEventQueue())
            scene->mVideoCaptureControl->SetUnplugCallback(
                VLLiveQueueCallback(GetEventQueue(), &VLLiveState::HandleHardwareUnplug));
    }
    scene->ReinitVideoConfiguration();
    scene->DestroyImageAdjustmentsDialog();
}

void VLLiveState::HandleFileMenuFolderButtonClick() {
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFilePopupMenu)
        scene->mFilePopupMenu->SetVisibility(MMVisibility(1));
}

void VLLiveState::HandleImageAdjustmentButtonClick() {
    VLLiveScene* scene = GetScene();
    if (scene && IsCameraInitialized() && scene->mVideoConfiguration &&
        scene->mVideoConfiguration->HasCurrentCaptureDevice())
        scene->CreateImageAdjustmentsDialog();
}

void VLLiveState::HandleDialogCancelButtonClick() {
    SetPreferenceDialog(UUOwned<MMMolecule>());
}

void VLLiveState::HandleDialogOKButtonClick() {
    SetPreferenceDialog(UUOwned<MMMolecule>());
    if (VLLiveScene* scene = GetScene())
        scene->DestroyImageAdjustmentsDialog();
}

VLLiveAct* VLLiveSet::GetAct() const {
    return dynamic_cast<VLLiveAct*>(VLSet::GetAct());
}

namespace {

// The pointers to members let Enter and Leave serve all three modes with one body: a row says
// which default folder to read from the preference manager and which library to take from the
// scene.
struct ModeLibrary {
    const char* key;
    UUFixedSizeString<256> VLPreferenceManager::*defaultFolder;
    UUOwned<VLPictureLibrary> VLLiveScene::*library;
};

// The rows must keep the order of VLLiveModeSet::Mode, since mMode is used as the index unchecked:
// cVideoMode is 1 and takes the second row.
constexpr ModeLibrary cModeLibraries[] = {
    {VLPreferenceKeys::cStillImageFolder, &VLPreferenceManager::mDefaultStillFolder,
     &VLLiveScene::mStillImageLibrary},
    {VLPreferenceKeys::cVideoImageFolder, &VLPreferenceManager::mDefaultVideoFolder,
     &VLLiveScene::mVideoLibrary},
    {VLPreferenceKeys::cTimeLapseImageFolder, &VLPreferenceManager::mDefaultTimeLapseFolder,
     &VLLiveScene::mTimeLapseLibrary},
};

} // namespace

void VLLiveModeSet::Enter() {
    VLLiveAct* act = GetAct();
    VLLiveScene* scene = act ? act->GetScene() : nullptr;
    if (!scene || !act->GetPreferenceManager())
        return;
    const ModeLibrary& mode = cModeLibraries[mMode];
    UUDirectory folder;
    VLPreferenceManager* preferences = act->GetPreferenceManager();
    preferences->GetFolder(mode.key, (preferences->*mode.defaultFolder).GetString(), folder);
    if (VLPictureLibrary* library = (scene->*mode.library).Get())
        library->Activate(folder);
}

// Needs only the scene, unlike Enter, so a library can be switched off without a preference
// manager.
void VLLiveModeSet::Leave() {
    VLLiveAct* act = GetAct();
    VLLiveScene* scene = act ? act->GetScene() : nullptr;
    if (!scene)
        return;
    if (VLPictureLibrary* library = (scene->*cModeLibraries[mMode].library).Get())
        library->Deactivate();
}
