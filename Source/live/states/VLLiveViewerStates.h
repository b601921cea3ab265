// The viewer states: 4 shows the selected still picture, 7 and 10 play the selected video or
// time-lapse movie. In them the file menu and the Delete key act on the selected file, the
// up and down keys step through the library, and a click on the background, the picture or
// the mode's capture button returns to the mode's live picture when a camera is ready.
//
//   4      --background, viewer or snapshot click; hardware button (no dialog); no files--> 2
//   4      --full-screen button (no dialog); F8 (no dialog, list not empty)-->     12
//   7 / 10 --background click, capture toggle, hardware button (no dialog); no files--> 5 / 8
//   any    --mode radio: still / video / time lapse--> 2 / 5 / 8 when ready, else 4 / 7 / 10
//   any    --unplug with no dialog; a dialog closed after an unplug-->             1
// Every exit to a waiting state needs a ready camera; 12 and 1 do not.
#pragma once

#include <cstdint>

#include "UUDirectoryEntryInfo.h"
#include "VLLiveModeLibraries.h"
#include "VLLiveState.h"

class VLThumbnailDataManager;

class VLLiveViewerEnabledState : public VLLiveState {
public:
    // The delay between a file-menu choice and its panel or confirmation.
    static constexpr int32_t cPanelDelay = 100;
    // Shows an entry in the viewer or player; false when it cannot be read.
    using Loader = bool (*)(VLLiveModeLibraries&, const UUDirectory&,
                            const UUFileSystemString<256>&);

    VLLiveViewerEnabledState(VLStateEventAct* act, VLLiveModeLibraries::Mode mode);

    void Enter() override;
    void Leave() override;
    void HandleCollectionItemClicked() override { LoadFileFromDisk(); }
    void HandleLeftArrowKeyPressed() override { MoveSelection(false); }
    void HandleUpArrowKeyPressed() override { MoveSelection(false); }
    void HandleRightArrowKeyPressed() override { MoveSelection(true); }
    void HandleDownArrowKeyPressed() override { MoveSelection(true); }
    void HandleDeleteKeyPressed() override;
    void HandleFileMenuRenameSelected() override;
    void HandleFileMenuSaveAsSelected() override;
    void HandleFileMenuDeleteSelected() override;
    void HandleStillImageModeSelected() override;
    void HandleVideoModeSelected() override;
    void HandleTimeLapseModeSelected() override;
    void HandleHardwareUnplug() override;
    void HandleVideoDeviceAttachedNotification() override;
    void HandleDialogCancelButtonClick() override;
    void HandleDialogOKButtonClick() override;
    void HandleImageAdjustmentButtonClick() override {}

    virtual void HandleShowingSaveAsDialog();
    virtual void HandleDeleteConfirmationAndAction();
    virtual void HandleNoFilesInFolder() = 0;
    virtual void LoadFileFromDisk() = 0;
    // The stage's list of the mode.
    virtual VLThumbnailDataManager* GetThumbnailDataManager() const;

    // A copy of the list's entry; false for an index outside the list.
    bool GetDirectoryInfoOfThumbnail(int32_t index, UUDirectoryEntryInfo* entry) const;
    // The capture controller is initialised and the configuration has a current camera.
    virtual bool IsCameraReady() const;
    bool IsListEmpty() const;
    bool IsCameraChangePending() const { return mCameraChangePending; }
    VLLiveModeLibraries::Mode GetMode() const { return mMode; }

protected:
    // Shows the selection with the loader; false when nothing can be shown.
    bool LoadSelection(Loader load);
    // The notice for a missing file, a rescan, and the selection shown again (or none).
    void ReportMissingFile();
    // Enters the mode's waiting state when the camera is ready.
    void ReturnToLiveIfReady();
    // Runs at the next handler event, cPanelDelay from now, only in a viewer state.
    void ScheduleLater(void (VLLiveViewerEnabledState::*handler)());
    VLStateEnum GetWaitState() const;
    // After a folder preference was stored: the file menu is usable and the selection of the
    // library that now follows the folder is shown.
    void ApplyPreferenceDialog();

private:
    void MoveSelection(bool right);
    void ChooseMode(VLStateEnum ready, VLStateEnum viewer);
    void SetFileMenuEnabled(bool enabled);

    VLLiveModeLibraries::Mode mMode;
    bool mCameraChangePending = false;
};

class VLLiveVideoPlayerEnabledState : public VLLiveViewerEnabledState {
public:
    using VLLiveViewerEnabledState::VLLiveViewerEnabledState;

    void Enter() override;
    void Leave() override;
    void HandleHardwareUnplug() override;
    void HandleNoFilesInFolder() override;
    void LoadFileFromDisk() override;
    void HandleBackgroundPictureClicked() override { ReturnToLiveIfReady(); }
    void HandleStartCaptureButtonClick() override { ReturnToLiveIfReady(); }
    void HandleVideoPlayerClicked() override;
    void HandleHardwareButtonPress() override { HandleVideoPlayerClicked(); }

protected:
    // The movie is drawn straight into the window, over the stage: while a dialog is open the
    // player is hidden (its movie standing), and shown again when the dialog closes.
    void HidePreviewForDialog(bool hide) override;

private:
    bool mPlayerHiddenForDialog = false;
};

class VLLiveVideoCaptureModeVideoPlayerEnabledState : public VLLiveVideoPlayerEnabledState {
public:
    explicit VLLiveVideoCaptureModeVideoPlayerEnabledState(VLStateEventAct* act)
        : VLLiveVideoPlayerEnabledState(act, VLLiveModeLibraries::cVideoMode) {}
    void HandleNoFilesInFolder() override;
    void HandleVideoPreferenceDialogOKButtonClick() override;
};

class VLLiveTimeLapseModeVideoPlayerEnabledState : public VLLiveVideoPlayerEnabledState {
public:
    explicit VLLiveTimeLapseModeVideoPlayerEnabledState(VLStateEventAct* act)
        : VLLiveVideoPlayerEnabledState(act, VLLiveModeLibraries::cTimeLapseMode) {}
    void HandleNoFilesInFolder() override;
    void HandleTimeLapsePreferenceDialogOKButtonClick() override;
};

class VLLiveStillImageModeViewerEnabledState : public VLLiveViewerEnabledState {
public:
    explicit VLLiveStillImageModeViewerEnabledState(VLStateEventAct* act)
        : VLLiveViewerEnabledState(act, VLLiveModeLibraries::cStillMode) {}

    void Enter() override;
    void Leave() override;
    void HandleHardwareUnplug() override;
    void HandleNoFilesInFolder() override;
    void LoadFileFromDisk() override;
    void HandleBackgroundPictureClicked() override { ReturnToLiveIfReady(); }
    void HandleStillViewerClicked() override { ReturnToLiveIfReady(); }
    void HandleSnapshotButtonClick() override { ReturnToLiveIfReady(); }
    void HandleHardwareButtonPress() override;
    void HandleFullscreenModeButtonClick() override;
    void HandleF8KeyPressed() override;
    void HandleStillImagePreferenceDialogOKButtonClick() override;
};
