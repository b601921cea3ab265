// The live screen: the preview area where the camera's picture is shown, with its background
// picture, the capture buttons, the mode radio group, the file menu, the preference buttons,
// the per-mode libraries, still viewer and video player; and the camera objects and the live
// dialogs' font. Every click and key on it becomes an event queued for the live states,
// which decide what it does.
#pragma once

#include <cstdint>

#include "MM2DPictureVisual.h"
#include "MMGenericScript.h"
#include "MMSystemFont.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLImageAdjustmentsDialog.h"
#include "VLImageAdjustmentsRequests.h"
#include "VLLiveState.h"
#include "VLPictureLibrary.h"
#include "VLPopupMenu.h"
#include "VLRadioButtonGroup.h"
#include "VLRolloverButtonMolecule.h"
#include "VLScene.h"
#include "VLStillImageViewer.h"
#include "VLToggleButtonMolecule.h"
#include "VLVideoPlayer.h"
#include "VLWidgetItems.h"

class MM2DMouseVisualMolecule;
class RUVideoCaptureControl;
class RUVideoConfiguration;
struct WindowRecord;
class VLLiveAct;

typedef MMScriptID MMScriptedVLLiveScene;
typedef MMScriptID MMScriptedVLLiveDialogs;

class VLLiveScene : public VLCommonScene {
public:
    // Offsets of the live scene's script record.
    enum ScriptOffset : int16_t {
        cCommonSceneOffset = 0,
        cVideoControlsOffset = 4,
        cPreviewLocationOffset = 8,
        cPreviewSizeOffset = 12,
        c320x240PictureOffset = 16,
        cHiResPictureOffset = 20,
        cNoLiveFeedPictureOffset = 24,
        cSnapshotButtonOffset = 28,
        cCaptureButtonOffset = 32,
        cFileMenuButtonOffset = 36,
        cFilePopupOffset = 40,
        cModeRadioGroupOffset = 44,
        cCameraSettingsButtonOffset = 48,
        cStillImagePreferenceButtonOffset = 52,
        cVideoPreferenceButtonOffset = 56,
        cTimeLapsePreferenceButtonOffset = 60,
        cImageAdjustmentsButtonOffset = 64,
        cFullScreenButtonOffset = 68,
        cLiveDialogsOffset = 72
    };
    // Offsets of the live dialogs' record, of a text style and of a font item.
    static constexpr int16_t cFirstTextStyleOffset = 0;
    static constexpr int16_t cZRImageAdjustmentsDialogOffset = 28;
    static constexpr int16_t cZR2ImageAdjustmentsDialogOffset = 32;
    static constexpr int16_t cStyleFontOffset = 0;
    static constexpr int16_t cFontNameOffset = 0;
    static constexpr int16_t cFontSizeOffset = 8;
    static constexpr int32_t cBackgroundLayer = 3;
    static constexpr int32_t cStillViewerLayer = 4;
    // Message texts and their title.
    static constexpr int32_t cMessageTitle = 252;
    static constexpr int32_t cCameraSettingsFailedMessage = 258;
    // The capture toggle's faces and the mode radio group's items.
    static constexpr VLToggleButtonItemEnum cStartCaptureItem = VLToggleButtonItemEnum(6);
    static constexpr VLToggleButtonItemEnum cStopCaptureItem = VLToggleButtonItemEnum(7);
    static constexpr VLRadioGroupItemEnum cStillModeItem = VLRadioGroupItemEnum(0);
    static constexpr VLRadioGroupItemEnum cVideoModeItem = VLRadioGroupItemEnum(1);
    static constexpr VLRadioGroupItemEnum cTimeLapseModeItem = VLRadioGroupItemEnum(2);

    VLLiveScene(MMSceneServices* services, MMEnclosure* enclosure,
                const MMScriptedVLLiveScene& scene, const MMScriptedVLPictureLibrary& library);
    ~VLLiveScene() override;

    VLLiveAct* GetAct() const;

    // De-initialises a running camera (which ends a recording), then deletes the capture
    // configuration and the controller.
    void Finalize() override;
    // The configuration lists at least one capture device.
    bool AreAnyCamerasPluggedIn() const;
    void ReinitVideoConfiguration();
    void CreateImageAdjustmentsDialog();
    bool IsImageAdjustmentsDialogCreated() const { return !mImageAdjustmentsDialog.IsEmpty(); }
    void DestroyImageAdjustmentsDialog();

    // A focused molecule gets the key first; every other key queues an event.
    bool ProcessKeyEvent(const MMKeyEvent& event) override;
    void PopupMenuItemSelected(VLPopupMenuItemEnum item);
    void BackgroundPictureClickedOn();
    void FullScreenClickedOn();

    void ShowHiResBackgroundPicture() { ShowBackgroundPicture(cHiResPictureOffset); }
    void ShowNoLiveFeedBackgroundPicture() { ShowBackgroundPicture(cNoLiveFeedPictureOffset); }
    void Show320x240BackgroundPicture() { ShowBackgroundPicture(c320x240PictureOffset); }

    void ReActivateStillImagePictureLibrary();
    void ReActivateVideoLibrary();
    void ReActivateTimeLapseLibrary();

    // The preview area of the script record, and the mode the radio group has selected.
    UUBoxBase<> GetPreviewArea() const;
    VLRadioGroupItemEnum GetCurrentMode() const;
    // The window the preview goes into: the application's stage window unless one was set.
    WindowRecord* GetPreviewWindow() const;
    void SetPreviewWindow(WindowRecord* window) { mPreviewWindow = window; }
    // Where the live states send a ZR camera's settings: the capture controller's adjustments
    // unless other requests were set; null once the camera objects are gone.
    VLImageAdjustmentsRequests* GetCameraRequests() const;
    void SetCameraRequests(VLImageAdjustmentsRequests* requests) { mCameraRequests = requests; }
    // A library's failure: the notice of the text, titled like every live screen notice.
    void ShowLibraryMessage(long text);

    // The key the live screen's key handling queues for a virtual key.
    static void (VLLiveState::*KeyHandler(uint32_t virtualKey))();
    // The event of a popup item; null for an item outside the menu's three.
    static void (VLLiveState::*PopupHandler(VLPopupMenuItemEnum item))();

    UUOwned<RUVideoConfiguration> mVideoConfiguration;
    UUOwned<RUVideoCaptureControl> mVideoCaptureControl;
    MMGenericScript mSceneScript;
    UUOwned<MM2DMouseVisualMolecule> mBackgroundMolecule;
    MM2DPictureVisual* mBackgroundPicture = nullptr; // owned by mBackgroundMolecule
    UUOwned<VLStillImageViewer> mStillImageViewer;
    UUOwned<VLVideoPlayer> mVideoPlayer;
    UUOwned<VLRolloverButtonMolecule> mSnapshotButton;
    UUOwned<VLToggleButtonMolecule> mCaptureButton;
    UUOwned<VLRadioButtonGroup> mModeRadioGroup;
    UUOwned<VLRolloverButtonMolecule> mFileMenuButton;
    UUOwned<VLPopupMenu> mFilePopupMenu;
    UUOwned<VLRolloverButtonMolecule> mCameraSettingsButton;
    UUOwned<VLRolloverButtonMolecule> mStillImagePreferenceButton;
    UUOwned<VLRolloverButtonMolecule> mVideoPreferenceButton;
    UUOwned<VLRolloverButtonMolecule> mTimeLapsePreferenceButton;
    UUOwned<VLRolloverButtonMolecule> mImageAdjustmentsButton;
    UUOwned<VLRolloverButtonMolecule> mFullScreenButton;
    UUOwned<VLPictureLibrary> mStillImageLibrary;
    UUOwned<VLPictureLibrary> mVideoLibrary;
    UUOwned<VLPictureLibrary> mTimeLapseLibrary;
    UUVector<VLDropdownMenuItemEnum> mCameraResolutions;
    UUOwned<MMSystemFont> mDialogFont;
    UUOwned<VLImageAdjustmentsDialog> mImageAdjustmentsDialog;

private:
    void MakeDialogFont();
    void MakeCameraObjects();
    void DeleteCameraObjects();
    void MakeBackground();
    void MakeButtons();
    void MakeCaptureToggleAndModes();
    void MakeLibrariesAndViewers(const MMScriptedVLPictureLibrary& library);
    UUOwned<VLRolloverButtonMolecule> Button(ScriptOffset offset, void (VLLiveState::*handler)());
    void Queue(void (VLLiveState::*handler)());
    void ShowBackgroundPicture(int16_t offset);
    void ReActivate(VLPictureLibrary* library, const char* key);
    MMScriptID LiveDialogScript(int16_t offset) const;

    WindowRecord* mPreviewWindow = nullptr; // borrowed: set by whoever owns the window
    UUOwned<VLControllerImageAdjustments> mControllerRequests; // over mVideoCaptureControl
    VLImageAdjustmentsRequests* mCameraRequests = nullptr;     // borrowed: set by its owner
};
