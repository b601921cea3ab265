// The still viewer and movie player states.
#include "VLLiveViewerStates.h"

#include "MMStage.h"
#include "MMTaskGroup.h"
#include "RUMessage.h"
#include "RUVideoConfiguration.h"
#include "UUCallback.h"
#include "UUFileSystem.h"
#include "VLLiveAct.h"
#include "VLLiveScene.h"
#include "VLLiveStageAccess.h"
#include "VLMakeOwned.h"
#include "VLThumbnailDataManager.h"
#include "VLLiveWaitCursor.h"
#include "VLViewerFileActions.h"

namespace {

// Runs the states that show a stored picture or movie in place of the live picture. The shared
// base holds the mode and a note of a camera change still to be acted on, and reaches the library,
// viewer and player through Libraries(GetScene()), which is tested for null before use. A load
// goes from LoadFileFromDisk through LoadSelection and a LoadTarget to the state's loader, and a
// failed load ends in HandleNoFilesInFolder. Save As and Delete run in two steps: the menu handler
// schedules a task, whose event later opens the panel or confirmation. Derived Enter methods call
// the base first, derived Leave methods call it last.
constexpr int32_t cNoticeType = 0;
constexpr int32_t cNoticeContext = 4;
constexpr int32_t cConfirmationType = 3;
constexpr int32_t cConfirmationContext = 3;
// The one answer that lets a deletion go on; any other result of the confirmation leaves the file
// alone.
constexpr int16_t cConfirmationYes = 2;

void ShowNotice(int32_t message) {
    RUMessage::Activate(cNoticeType, cNoticeContext, message, VLLiveScene::cMessageTitle);
}

VLLiveModeLibraries* Libraries(VLLiveScene* scene) {
    return VLLiveModeLibraries::For(scene);
}

bool LoadStill(VLLiveModeLibraries& libraries, const UUDirectory& folder,
               const UUFileSystemString<256>& name) {
    return libraries.SetStillImage(folder, name);
}

bool LoadMovie(VLLiveModeLibraries& libraries, const UUDirectory& folder,
               const UUFileSystemString<256>& name) {
    return libraries.SetVideoFile(folder, name);
}

// The library, its list and a loader as the loading loop sees them.
class LoadTarget : public VLViewerLoadTarget {
public:
    using Loader = VLLiveViewerEnabledState::Loader;
    // Keeps references only, so it must not outlive the library and list it is given;
    // LoadSelection builds it on the stack for a single call.
    LoadTarget(VLLiveModeLibraries& libraries, VLLiveModeLibraries::Mode mode,
               const VLThumbnailDataManager& list, Loader load)
        : mLibraries(libraries), mMode(mode), mList(list), mLoad(load) {}

    int32_t GetSelection() const override { return mLibraries.GetSelection(mMode); }
    // Read from the list on each call and not stored, so a list changed by SaveStateAndRefresh
    // during the load is seen by the next question.
    int32_t GetEntryCount() const override { return mList.GetEntries().GetSize(); }
    void SetSelection(int32_t index) override { mLibraries.SetSelection(mMode, index); }
    UUFileSystemString<256> GetEntryName(int32_t index) const override {
        return Entry(index).mName;
    }
    bool Load(int32_t index) override {
        const UUDirectoryEntryInfo& entry = Entry(index);
        return mLoad(mLibraries, entry.mFolder, entry.mName);
    }
    // The leading :: is needed: without it the name would find this member and the call would
    // recurse without end.
    void ShowNotice(int32_t textId) override { ::ShowNotice(textId); }
    void SaveStateAndRefresh() override { mLibraries.SaveStateAndRefresh(mMode); }

private:
    // The index is not checked here, so callers must keep it from 0 to GetEntryCount() - 1. The
    // reference points into the list and must not be held across a refresh.
    const UUDirectoryEntryInfo& Entry(int32_t index) const {
        return mList.GetEntries()[index]->mEntry;
    }

    VLLiveModeLibraries& mLibraries; // borrowed for the load
    VLLiveModeLibraries::Mode mMode;
    const VLThumbnailDataManager& mList; // borrowed for the load
    Loader mLoad;
};

// Appends an event of the viewer states to the queue when the task runs.
class QueueViewerEventCallback : public UUCallback {
public:
    // The event is built now from the member pointer alone; no state object is stored, so the
    // callback does not depend on the state that scheduled it.
    QueueViewerEventCallback(RUEventQueue* queue, void (VLLiveViewerEnabledState::*handler)())
        : mQueue(queue), mEvent(RUMakeEvent<RUClassEvent<VLLiveViewerEnabledState>>(handler)) {}
    // Only queues the event, so the handler runs from the event queue and not inside the task
    // group's own run.
    void Callback() override { mQueue->Queue(mEvent); }

private:
    RUEventQueue* mQueue; // borrowed: the act's, which outlives the scene's tasks
    UURefCount<RUEvent> mEvent;
};

} // namespace

VLLiveViewerEnabledState::VLLiveViewerEnabledState(VLStateEventAct* act,
                                                   VLLiveModeLibraries::Mode mode)
    : VLLiveState(act), mMode(mode) {}

VLStateEnum VLLiveViewerEnabledState::GetWaitState() const {
    // Indexed by mode, so the order must follow the values of Mode: still, video, time lapse. A
    // new mode needs an entry here.
    static constexpr VLStateEnum states[] = {cStillImageModeWaitForInputState,
                                             cVideoCaptureModeWaitForInputState,
                                             cTimeLapseModeWaitForInputState};
    return states[mMode];
}

VLThumbnailDataManager* VLLiveViewerEnabledState::GetThumbnailDataManager() const {
    return VLLiveThumbnailList(GetAct(), mMode);
}

bool VLLiveViewerEnabledState::GetDirectoryInfoOfThumbnail(int32_t index,
                                                           UUDirectoryEntryInfo* entry) const {
    VLThumbnailDataManager* list = GetThumbnailDataManager();
    // With three entries the indexes 0 to 2 pass; a selection of -1, meaning none, returns false
    // and leaves *entry untouched.
    if (!list || index < 0 || index >= list->GetEntries().GetSize())
        return false;
    *entry = list->GetEntries()[index]->mEntry;
    return true;
}

bool VLLiveViewerEnabledState::IsCameraReady() const {
    VLLiveScene* scene = GetScene();
    return IsCameraInitialized() && scene->mVideoConfiguration &&
           scene->mVideoConfiguration->HasCurrentCaptureDevice();
}

bool VLLiveViewerEnabledState::IsListEmpty() const {
    VLThumbnailDataManager* list = GetThumbnailDataManager();
    // A missing list counts as empty, so callers need no null test of their own.
    return !list || list->GetEntries().IsEmpty();
}

void VLLiveViewerEnabledState::SetFileMenuEnabled(bool enabled) {
    VLLiveScene* scene = GetScene();
    if (!scene || !scene->mFileMenuButton)
        return;
    if (enabled)
        scene->mFileMenuButton->Enable();
    else
        scene->mFileMenuButton->Disable();
}

void VLLiveViewerEnabledState::Enter() {
    VLState::Enter();
    // A change noted during an earlier stay must not send this one to camera initialisation when a
    // dialog closes.
    mCameraChangePending = false;
    if (VLLiveScene* scene = GetScene()) {
        scene->DestroyImageAdjustmentsDialog();
        if (scene->mImageAdjustmentsButton)
            scene->mImageAdjustmentsButton->Disable();
        scene->ShowNoLiveFeedBackgroundPicture();
    }
    // Only a first setting: the derived Enter loads the selection afterwards, and a failed load
    // disables the menu again through HandleNoFilesInFolder.
    SetFileMenuEnabled(!IsListEmpty());
}

void VLLiveViewerEnabledState::Leave() {
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFilePopupMenu)
        scene->mFilePopupMenu->SetVisibility(MMVisibility(0));
    SetFileMenuEnabled(false);
    VLState::Leave();
}

void VLLiveViewerEnabledState::MoveSelection(bool right) {
    if (IsDialogOpen() || !Libraries(GetScene()))
        return;
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFilePopupMenu)
        scene->mFilePopupMenu->SetVisibility(MMVisibility(0));
    // Moves the library's selection only; no file is loaded at this point.
    Libraries(GetScene())->MoveSelection(mMode, right);
}

void VLLiveViewerEnabledState::HandleDeleteKeyPressed() {
    VLLiveScene* scene = GetScene();
    // While the file popup is up the Delete key is ignored; otherwise it takes the same path as
    // the menu item, confirmation included.
    bool popupShown =
        scene && scene->mFilePopupMenu && scene->mFilePopupMenu->GetVisibility() == MMVisibility(1);
    if (!IsDialogOpen() && !popupShown)
        HandleFileMenuDeleteSelected();
}

// Joins the mode's library, its list and the given loader into one target and leaves the choice of
// entry to VLViewerFileActions. A true result also tells the caller that the libraries exist.
bool VLLiveViewerEnabledState::LoadSelection(Loader load) {
    VLThumbnailDataManager* list = GetThumbnailDataManager();
    if (!list || !Libraries(GetScene()))
        return false;
    LoadTarget target(*Libraries(GetScene()), mMode, *list, load);
    return VLViewerFileActions::LoadSelection(target);
}

void VLLiveViewerEnabledState::ReportMissingFile() {
    ShowNotice(VLViewerFileActions::cFileMissingMessage);
    if (Libraries(GetScene()))
        Libraries(GetScene())->SaveStateAndRefresh(mMode);
    // The selection is read again after the refresh, because the rescan may have moved or emptied
    // it. A negative index means nothing is left to show.
    if (!Libraries(GetScene()) || Libraries(GetScene())->GetSelection(mMode) < 0)
        HandleNoFilesInFolder();
    else
        LoadFileFromDisk();
}

void VLLiveViewerEnabledState::HandleFileMenuRenameSelected() {
    UUDirectoryEntryInfo entry;
    if (!Libraries(GetScene()) ||
        !GetDirectoryInfoOfThumbnail(Libraries(GetScene())->GetSelection(mMode), &entry))
        return;
    // The list can be older than the folder, so the file itself is looked for before the rename
    // starts.
    if (!UUFileSystem::FileExists(entry.mFolder, entry.mName)) {
        ReportMissingFile();
        return;
    }
    Libraries(GetScene())->MakeSelectionVisible(mMode);
    Libraries(GetScene())->RenameSelection(mMode);
}

void VLLiveViewerEnabledState::ScheduleLater(void (VLLiveViewerEnabledState::*handler)()) {
    VLLiveScene* scene = GetScene();
    MMTaskGroup* group = scene ? scene->GetTaskGroup() : nullptr;
    if (!group || !GetEventQueue())
        return;
    UURefCount<UUCallback> callback(
        VLMakeOwned<QueueViewerEventCallback>(GetEventQueue(), handler));
    // The due time is counted on the group's own clock: at time 5000 the task is due at 5100. The
    // handler runs later still, once the queue reaches its event.
    group->ScheduleByTime(callback, group->GetTime() + cPanelDelay);
}

// Checks only that the list has a selected entry. The file is looked for in
// HandleShowingSaveAsDialog, since the selection and the disk can both change during the delay.
void VLLiveViewerEnabledState::HandleFileMenuSaveAsSelected() {
    UUDirectoryEntryInfo entry;
    if (!Libraries(GetScene()) ||
        !GetDirectoryInfoOfThumbnail(Libraries(GetScene())->GetSelection(mMode), &entry))
        return;
    Libraries(GetScene())->MakeSelectionVisible(mMode);
    ScheduleLater(&VLLiveViewerEnabledState::HandleShowingSaveAsDialog);
}

void VLLiveViewerEnabledState::HandleShowingSaveAsDialog() {
    UUDirectoryEntryInfo entry;
    // Everything is looked up afresh, as nothing from the menu choice is carried over the delay.
    if (!Libraries(GetScene()) ||
        !GetDirectoryInfoOfThumbnail(Libraries(GetScene())->GetSelection(mMode), &entry))
        return;
    if (!UUFileSystem::FileExists(entry.mFolder, entry.mName)) {
        ReportMissingFile();
        return;
    }
    bool copied = false;
    // Three outcomes follow: a copy refreshes the library, a nonzero message without a copy is
    // shown, and zero without a copy ends quietly.
    int32_t message = VLViewerFileActions::SaveAs(VLLiveStageWindowRecord(), entry, &copied);
    if (copied)
        Libraries(GetScene())->Refresh(mMode);
    else if (message != 0)
        ShowNotice(message);
}

void VLLiveViewerEnabledState::HandleFileMenuDeleteSelected() {
    if (IsListEmpty() || !Libraries(GetScene()))
        return;
    Libraries(GetScene())->MakeSelectionVisible(mMode);
    ScheduleLater(&VLLiveViewerEnabledState::HandleDeleteConfirmationAndAction);
}

void VLLiveViewerEnabledState::HandleDeleteConfirmationAndAction() {
    // The selection may have gone since the menu choice, so it is tested before the user is asked.
    if (!Libraries(GetScene()) || Libraries(GetScene())->GetSelection(mMode) < 0)
        return;
    if (RUMessage::Activate(cConfirmationType, cConfirmationContext,
                            VLViewerFileActions::cDeleteConfirmationMessage,
                            VLLiveScene::cMessageTitle) != cConfirmationYes)
        return;
    // The player is hidden and its movie cleared before the deletion, so the movie is not on show
    // while its file is removed.
    if (Libraries(GetScene())->IsPlayerVisible()) {
        Libraries(GetScene())->SetPlayerVisible(false);
        Libraries(GetScene())->ClearVideo();
    }
    Libraries(GetScene())->DeleteSelection(mMode);
    // DeleteSelection may leave another entry selected; that one is loaded next, and a negative
    // index means the library has none to offer.
    if (Libraries(GetScene())->GetSelection(mMode) < 0)
        HandleNoFilesInFolder();
    else
        LoadFileFromDisk();
}

// The caller passes both targets for a mode. For the time-lapse radio without a ready camera this
// gives cTimeLapseModeVideoPlayerEnabledState, and with one cTimeLapseModeWaitForInputState.
void VLLiveViewerEnabledState::ChooseMode(VLStateEnum ready, VLStateEnum viewer) {
    SetNextState(IsCameraReady() ? ready : viewer);
}

void VLLiveViewerEnabledState::HandleStillImageModeSelected() {
    ChooseMode(cStillImageModeWaitForInputState, cStillImageModeViewerEnabledState);
}

void VLLiveViewerEnabledState::HandleVideoModeSelected() {
    ChooseMode(cVideoCaptureModeWaitForInputState, cVideoCaptureModeVideoPlayerEnabledState);
}

void VLLiveViewerEnabledState::HandleTimeLapseModeSelected() {
    ChooseMode(cTimeLapseModeWaitForInputState, cTimeLapseModeVideoPlayerEnabledState);
}

void VLLiveViewerEnabledState::HandleHardwareUnplug() {
    VLLiveState::HandleHardwareUnplug();
    // The state is not left under an open dialog; the change is noted, and the dialog's OK or
    // Cancel handler acts on it.
    if (IsDialogOpen())
        mCameraChangePending = true;
    else
        SetNextState(cInitializeVideoControlState);
}

void VLLiveViewerEnabledState::HandleVideoDeviceAttachedNotification() {
    // With a controller already initialised, another attached device changes nothing here.
    if (IsCameraInitialized())
        return;
    if (IsDialogOpen())
        mCameraChangePending = true;
    else
        SetNextState(cInitializeVideoControlState);
}

void VLLiveViewerEnabledState::HandleDialogCancelButtonClick() {
    VLLiveState::HandleDialogCancelButtonClick();
    // Both tests count: the flag says a change came while a dialog was open, and the second skips
    // the move if the camera has been initialised since. An unplug under a dialog, for example,
    // sets the flag, and Cancel then leads to cInitializeVideoControlState.
    if (mCameraChangePending && !IsCameraInitialized()) {
        mCameraChangePending = false;
        SetNextState(cInitializeVideoControlState);
    }
}

void VLLiveViewerEnabledState::HandleDialogOKButtonClick() {
    VLLiveState::HandleDialogOKButtonClick();
    // Same rule as for Cancel, so a waiting camera change is acted on whichever button closes the
    // dialog.
    if (mCameraChangePending && !IsCameraInitialized()) {
        mCameraChangePending = false;
        SetNextState(cInitializeVideoControlState);
    }
}

// Without a ready camera nothing happens and the viewer stays up, so callers may use it for any
// click.
void VLLiveViewerEnabledState::ReturnToLiveIfReady() {
    if (IsCameraReady())
        SetNextState(GetWaitState());
}

void VLLiveVideoPlayerEnabledState::Enter() {
    mPlayerHiddenForDialog = false;
    VLLiveViewerEnabledState::Enter();
    VLLiveScene* scene = GetScene();
    // Without a camera the capture button is shown in place of the snapshot button, but disabled,
    // so the mode can be seen and not used. With a camera both buttons are left as they are.
    if (scene && !IsCameraInitialized()) {
        if (scene->mSnapshotButton)
            scene->mSnapshotButton->SetVisibility(MMVisibility(0));
        if (scene->mCaptureButton) {
            scene->mCaptureButton->SetVisibility(MMVisibility(1));
            scene->mCaptureButton->Disable();
        }
    }
    LoadFileFromDisk();
}

void VLLiveVideoPlayerEnabledState::Leave() {
    mPlayerHiddenForDialog = false;
    if (Libraries(GetScene())) {
        Libraries(GetScene())->ClearVideo();
        if (Libraries(GetScene())->IsPlayerVisible())
            Libraries(GetScene())->SetPlayerVisible(false);
    }
    VLLiveScene* scene = GetScene();
    // The toggle goes back to its start item only when it is visible and enabled; the button
    // disabled for a missing camera is not touched.
    if (scene && scene->mCaptureButton &&
        scene->mCaptureButton->GetVisibility() == MMVisibility(1) &&
        !scene->mCaptureButton->IsDisabled())
        scene->mCaptureButton->SetActiveToggleButton(VLLiveScene::cStartCaptureItem);
    VLLiveViewerEnabledState::Leave();
}

void VLLiveVideoPlayerEnabledState::HandleHardwareUnplug() {
    VLLiveViewerEnabledState::HandleHardwareUnplug();
    VLLiveScene* scene = GetScene();
    // Done even when an open dialog holds back the change of state, so no capture can be asked for
    // in the meantime.
    if (scene && scene->mCaptureButton)
        scene->mCaptureButton->Disable();
}

// Clears the movie before hiding the player and closes off the file menu. The two derived states
// add the return to live.
void VLLiveVideoPlayerEnabledState::HandleNoFilesInFolder() {
    if (Libraries(GetScene())) {
        Libraries(GetScene())->ClearVideo();
        if (Libraries(GetScene())->IsPlayerVisible())
            Libraries(GetScene())->SetPlayerVisible(false);
    }
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFileMenuButton)
        scene->mFileMenuButton->Disable();
}

void VLLiveVideoPlayerEnabledState::LoadFileFromDisk() {
    if (!LoadSelection(&LoadMovie)) {
        // Posted and not called, because this also runs inside Enter and the handler can set the
        // next state; Enter finishes first.
        PostOwn(this, &VLLiveVideoPlayerEnabledState::HandleNoFilesInFolder);
        return;
    }
    // The player appears only once a movie is loaded. The libraries need no null test here, since
    // LoadSelection returns false without them.
    if (!Libraries(GetScene())->IsPlayerVisible())
        Libraries(GetScene())->SetPlayerVisible(true);
}

void VLLiveVideoPlayerEnabledState::HidePreviewForDialog(bool hide) {
    VLLiveViewerEnabledState::HidePreviewForDialog(hide);
    VLLiveModeLibraries* libraries = Libraries(GetScene());
    // A repeated request is dropped, so hide and show stay paired.
    if (!libraries || hide == mPlayerHiddenForDialog)
        return;
    // The flag stays false if the player was not visible. The later call with false then equals
    // the flag and returns above, so closing the dialog does not bring up a player that was not
    // shown before.
    if (hide && !libraries->IsPlayerVisible())
        return;
    mPlayerHiddenForDialog = hide;
    libraries->SetPlayerVisible(!hide);
}

void VLLiveVideoPlayerEnabledState::HandleVideoPlayerClicked() {
    if (!IsDialogOpen())
        ReturnToLiveIfReady();
}

void VLLiveViewerEnabledState::ApplyPreferenceDialog() {
    VLLiveScene* scene = GetScene();
    // The menu is enabled before the load on purpose: if the new folder has nothing to show,
    // HandleNoFilesInFolder disables it again. The other order could leave the two out of step.
    if (scene && scene->mFileMenuButton)
        scene->mFileMenuButton->Enable();
    LoadFileFromDisk();
}

void VLLiveVideoCaptureModeVideoPlayerEnabledState::HandleNoFilesInFolder() {
    VLLiveVideoPlayerEnabledState::HandleNoFilesInFolder();
    ReturnToLiveIfReady();
}

void VLLiveVideoCaptureModeVideoPlayerEnabledState::HandleVideoPreferenceDialogOKButtonClick() {
    // Lives to the end of the method, so the wait cursor covers the library's reactivation and the
    // load.
    VLLiveWaitCursor wait(GetAct());
    if (VLLiveScene* scene = GetScene())
        scene->ReActivateVideoLibrary();
    VLLiveState::HandleVideoPreferenceDialogOKButtonClick();
    // Comes last because it loads the selection of the library reactivated above.
    ApplyPreferenceDialog();
}

void VLLiveTimeLapseModeVideoPlayerEnabledState::HandleNoFilesInFolder() {
    VLLiveVideoPlayerEnabledState::HandleNoFilesInFolder();
    ReturnToLiveIfReady();
}

// Follows the same order as the video mode: reactivate the library, run the base handler, then
// load.
void VLLiveTimeLapseModeVideoPlayerEnabledState::HandleTimeLapsePreferenceDialogOKButtonClick() {
    VLLiveWaitCursor wait(GetAct());
    if (VLLiveScene* scene = GetScene())
        scene->ReActivateTimeLapseLibrary();
    VLLiveState::HandleTimeLapsePreferenceDialogOKButtonClick();
    ApplyPreferenceDialog();
}

void VLLiveStillImageModeViewerEnabledState::Enter() {
    VLLiveViewerEnabledState::Enter();
    VLLiveScene* scene = GetScene();
    if (scene && !IsCameraInitialized()) {
        if (scene->mCaptureButton)
            scene->mCaptureButton->SetVisibility(MMVisibility(0));
        if (scene->mSnapshotButton) {
            scene->mSnapshotButton->SetVisibility(MMVisibility(1));
            scene->mSnapshotButton->Disable();
        }
    }
    // An empty library has no picture to enlarge, so the button is left alone then.
    if (scene && scene->mFullScreenButton && !IsListEmpty())
        scene->mFullScreenButton->Enable();
    // The viewer is shown before the load, unlike the player, which waits for a loaded movie.
    if (Libraries(GetScene()))
        Libraries(GetScene())->SetStillViewerVisible(true);
    LoadFileFromDisk();
}

void VLLiveStillImageModeViewerEnabledState::Leave() {
    if (Libraries(GetScene())) {
        Libraries(GetScene())->ClearStillImage();
        Libraries(GetScene())->SetStillViewerVisible(false);
    }
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFullScreenButton)
        scene->mFullScreenButton->Disable();
    VLLiveViewerEnabledState::Leave();
}

void VLLiveStillImageModeViewerEnabledState::HandleHardwareUnplug() {
    VLLiveViewerEnabledState::HandleHardwareUnplug();
    VLLiveScene* scene = GetScene();
    if (scene && scene->mSnapshotButton)
        scene->mSnapshotButton->Disable();
}

// The viewer itself stays visible, but empty. If no camera is ready the state remains, with the
// file menu and full-screen button disabled.
void VLLiveStillImageModeViewerEnabledState::HandleNoFilesInFolder() {
    if (Libraries(GetScene()))
        Libraries(GetScene())->ClearStillImage();
    VLLiveScene* scene = GetScene();
    if (scene && scene->mFileMenuButton)
        scene->mFileMenuButton->Disable();
    if (scene && scene->mFullScreenButton)
        scene->mFullScreenButton->Disable();
    ReturnToLiveIfReady();
}

void VLLiveStillImageModeViewerEnabledState::LoadFileFromDisk() {
    // Posted for the same reason as in the player states: the load can run inside Enter.
    if (!LoadSelection(&LoadStill))
        PostOwn(this, &VLLiveStillImageModeViewerEnabledState::HandleNoFilesInFolder);
}

void VLLiveStillImageModeViewerEnabledState::HandleHardwareButtonPress() {
    if (!IsDialogOpen())
        ReturnToLiveIfReady();
}

void VLLiveStillImageModeViewerEnabledState::HandleFullscreenModeButtonClick() {
    if (!IsDialogOpen())
        SetNextState(cStillImageFullScreenState);
}

void VLLiveStillImageModeViewerEnabledState::HandleF8KeyPressed() {
    // A key is not stopped by the disabled full-screen button, so the empty list is tested here.
    if (!IsDialogOpen() && !IsListEmpty())
        SetNextState(cStillImageFullScreenState);
}

void VLLiveStillImageModeViewerEnabledState::HandleStillImagePreferenceDialogOKButtonClick() {
    VLLiveWaitCursor wait(GetAct());
    if (VLLiveScene* scene = GetScene())
        scene->ReActivateStillImagePictureLibrary();
    VLLiveState::HandleStillImagePreferenceDialogOKButtonClick();
    // Loads from the reactivated library, so it must follow the call above.
    ApplyPreferenceDialog();
}
