// The live screen's layout from its script record, its key and click handling, its
// background pictures and the libraries' folders.
#include "VLLiveScene.h"

#include <cstdio>

#include "MM2DPictureVisual.h"
#include "MMCommand.h"
#include "MMMolecule.h"
#include "MMKeyEvent.h"
#include "MMMouseInterpreter.h"
#include "RUMessage.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLAct.h"
#include "VLLiveAct.h"
#include "VLLiveStageAccess.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLVistrelZRUtilities.h"

namespace {

using Handler = void (VLLiveState::*)();

// Builds the live screen from its script record and turns input into queued events. The
// constructor makes the camera objects, buttons, viewers and libraries in an order that suits the
// raw pointers they hand to one another, and the destructor releases the users before what they
// use. Keys, popup choices and background clicks end in Queue, which puts a VLLiveState handler on
// the act's event queue, so a live state and not the scene acts on them. The remaining methods
// swap background pictures, the adjustments dialog, the camera configuration and the libraries'
// folders.
struct KeyRow {
    uint32_t virtualKey;
    Handler handler;
};

// Every other key, plain characters and the left and right arrows included, acts as Escape.
constexpr KeyRow cKeys[] = {
    {1, &VLLiveState::HandleDeleteKeyPressed},   {2, &VLLiveState::HandleDeleteKeyPressed},
    {5, &VLLiveState::HandleEscapeKeyPressed},   {45, &VLLiveState::HandleF8KeyPressed},
    {12, &VLLiveState::HandleUpArrowKeyPressed}, {13, &VLLiveState::HandleDownArrowKeyPressed},
};

} // namespace

// The base class takes its script from the scene argument because mSceneScript is not constructed
// until the base is. Every Make step below reads mSceneScript, so it has to be set in the
// initialiser list.
VLLiveScene::VLLiveScene(MMSceneServices* services, MMEnclosure* enclosure,
                         const MMScriptedVLLiveScene& scene,
                         const MMScriptedVLPictureLibrary& library)
    : VLCommonScene(services, enclosure,
                    MMGenericScript(scene).GetScriptIDAt(0, cCommonSceneOffset)),
      mSceneScript(scene) {
    MakeDialogFont();
    // Has to come before anything that takes the capture controller's pointer.
    // MakeLibrariesAndViewers likewise needs the base scene and script ready, and the mode group
    // must exist before the still mode is made active in the last line.
    MakeCameraObjects();
    MakeBackground();
    MakeButtons();
    MakeCaptureToggleAndModes();
    MakeLibrariesAndViewers(library);
    mModeRadioGroup->SetButtonActive(cStillModeItem, false);
}

VLLiveScene::~VLLiveScene() {
    // The dialog was given raw pointers to the dialog font and the capture controller, so it goes
    // before both.
    mImageAdjustmentsDialog = UUOwned<VLImageAdjustmentsDialog>();
    mDialogFont = UUOwned<MMSystemFont>();
    // The video and time-lapse libraries hold the video player's pointer, so the libraries go
    // before the player.
    mTimeLapseLibrary = UUOwned<VLPictureLibrary>();
    mVideoLibrary = UUOwned<VLPictureLibrary>();
    mStillImageLibrary = UUOwned<VLPictureLibrary>();
    mFullScreenButton = UUOwned<VLRolloverButtonMolecule>();
    mImageAdjustmentsButton = UUOwned<VLRolloverButtonMolecule>();
    mTimeLapsePreferenceButton = UUOwned<VLRolloverButtonMolecule>();
    mVideoPreferenceButton = UUOwned<VLRolloverButtonMolecule>();
    mStillImagePreferenceButton = UUOwned<VLRolloverButtonMolecule>();
    mCameraSettingsButton = UUOwned<VLRolloverButtonMolecule>();
    mFilePopupMenu = UUOwned<VLPopupMenu>();
    mFileMenuButton = UUOwned<VLRolloverButtonMolecule>();
    mModeRadioGroup = UUOwned<VLRadioButtonGroup>();
    mCaptureButton = UUOwned<VLToggleButtonMolecule>();
    mSnapshotButton = UUOwned<VLRolloverButtonMolecule>();
    mVideoPlayer = UUOwned<VLVideoPlayer>();
    mStillImageViewer = UUOwned<VLStillImageViewer>();
    // The molecule owns this visual, so the pointer is only cleared here; deleting it as well
    // would free the picture twice.
    mBackgroundPicture = nullptr;
    mBackgroundMolecule = UUOwned<MM2DMouseVisualMolecule>();
    // After Finalize the camera objects are already empty, and the check for a controller inside
    // makes this second call harmless.
    DeleteCameraObjects();
}

// Hides the base version with a narrower one: the result is null when there is no act or when the
// act is not a VLLiveAct, so callers test it before use.
VLLiveAct* VLLiveScene::GetAct() const {
    return dynamic_cast<VLLiveAct*>(VLStateEventScene::GetAct());
}

// Follows script IDs from the dialogs' record to its first text style and on to that style's font
// item. A font item without records gives size 12 in place of a read from an empty record.
void VLLiveScene::MakeDialogFont() {
    MMGenericScript dialogs(mSceneScript.GetScriptIDAt(0, cLiveDialogsOffset));
    MMGenericScript style(dialogs.GetScriptIDAt(0, cFirstTextStyleOffset));
    MMGenericScript font(style.GetScriptIDAt(0, cStyleFontOffset));
    const char* name = font.GetRecordCount() > 0 ? font.GetStringAt(0, cFontNameOffset) : nullptr;
    int16_t size = font.GetRecordCount() > 0 ? font.GetShortAt(0, cFontSizeOffset) : 12;
    mDialogFont = VLMakeOwned<MMSystemFont>(name ? name : "", size, 0, false);
}

void VLLiveScene::MakeCameraObjects() {
    mVideoCaptureControl = VLMakeOwned<RUVideoCaptureControl>();
    mVideoConfiguration = VLMakeOwned<RUVideoConfiguration>(false);
    // The adjustments work through the controller's raw pointer, so the controller is made first
    // here and deleted last in DeleteCameraObjects.
    mControllerRequests = VLMakeOwned<VLControllerImageAdjustments>(mVideoCaptureControl.Get());
}

void VLLiveScene::DeleteCameraObjects() {
    if (mVideoCaptureControl && mVideoCaptureControl->IsInitialized())
        mVideoCaptureControl->DeInitialize(true);
    // Goes before the controller it points to. From here GetCameraRequests returns null unless
    // other requests were set.
    mControllerRequests = UUOwned<VLControllerImageAdjustments>();
    mVideoConfiguration = UUOwned<RUVideoConfiguration>();
    mVideoCaptureControl = UUOwned<RUVideoCaptureControl>();
}

VLImageAdjustmentsRequests* VLLiveScene::GetCameraRequests() const {
    return mCameraRequests ? mCameraRequests : mControllerRequests.Get();
}

void VLLiveScene::MakeBackground() {
    UUOwned<MM2DVisual> picture(VLMakeOwned<MM2DPictureVisual>(
        mSceneScript.GetPointAt(0, cPreviewLocationOffset), cBackgroundLayer));
    // The plain pointer is taken while the local owner still holds the visual, because the
    // molecule made below takes the picture over. The cast is sound since the visual was created
    // as an MM2DPictureVisual just above.
    mBackgroundPicture = static_cast<MM2DPictureVisual*>(picture.Get());
    MMCommand command =
        MMCreateClassCommand(GetTaskGroup(), this, &VLLiveScene::BackgroundPictureClickedOn);
    UUOwned<MMMouseInterpreter> interpreter(
        VLMakeOwned<MMSingleEventInterpreter>(GetSceneServices()->GetAct(), command, nullptr));
    mBackgroundMolecule = VLMakeOwned<MM2DMouseVisualMolecule>(this, interpreter, picture);
}

// Reads the button's own script ID from the scene record at the offset and makes its click raise
// the handler as a live event. A new button therefore needs only an offset and a VLLiveState
// method.
UUOwned<VLRolloverButtonMolecule> VLLiveScene::Button(ScriptOffset offset, Handler handler) {
    return CreateRolloverButton(mSceneScript.GetScriptIDAt(0, offset), VLLiveEvent(handler));
}

void VLLiveScene::MakeButtons() {
    // The menu reports a choice as an item, not as an event; PopupMenuItemSelected turns it into
    // one through PopupHandler.
    typedef RUClassOneArgumentCallback<VLLiveScene, VLPopupMenuItemEnum> Choice;
    mFilePopupMenu = VLMakeOwned<VLPopupMenu>(
        this, mSceneScript.GetScriptIDAt(0, cFilePopupOffset),
        UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>>(
            VLMakeOwned<Choice>(this, &VLLiveScene::PopupMenuItemSelected)));
    mFilePopupMenu->SetVisibility(MMVisibility(0));
    mCameraSettingsButton = Button(cCameraSettingsButtonOffset,
                                   &VLLiveState::HandleCameraSettingsPreferenceButtonClick);
    mStillImagePreferenceButton = Button(cStillImagePreferenceButtonOffset,
                                         &VLLiveState::HandleStillImagePreferenceButtonClick);
    mVideoPreferenceButton =
        Button(cVideoPreferenceButtonOffset, &VLLiveState::HandleVideoPreferenceButtonClick);
    mTimeLapsePreferenceButton = Button(cTimeLapsePreferenceButtonOffset,
                                        &VLLiveState::HandleTimeLapsePreferenceButtonClick);
    mImageAdjustmentsButton =
        Button(cImageAdjustmentsButtonOffset, &VLLiveState::HandleImageAdjustmentButtonClick);
    mSnapshotButton = Button(cSnapshotButtonOffset, &VLLiveState::HandleSnapshotButtonClick);
    mFileMenuButton = Button(cFileMenuButtonOffset, &VLLiveState::HandleFileMenuFolderButtonClick);
    mFileMenuButton->Disable();
}

void VLLiveScene::MakeCaptureToggleAndModes() {
    // Null when the act is not a VLLiveAct. The toggle and the mode group are still made then, but
    // without callbacks, so their releases queue nothing.
    RUEventQueue* queue = GetAct() ? GetAct()->GetEventQueue() : nullptr;
    mCaptureButton = VLMakeOwned<VLToggleButtonMolecule>(
        this, GetSoundManager(), mSceneScript.GetScriptIDAt(0, cCaptureButtonOffset));
    if (queue) {
        // Each face of the toggle has its own event: releasing item 6 queues the start of a
        // capture and releasing item 7 queues its stop.
        mCaptureButton->SetButtonReleaseCallback(
            cStartCaptureItem,
            VLLiveQueueCallback(queue, &VLLiveState::HandleStartCaptureButtonClick));
        mCaptureButton->SetButtonReleaseCallback(
            cStopCaptureItem,
            VLLiveQueueCallback(queue, &VLLiveState::HandleStopCaptureButtonClick));
    }
    mCaptureButton->SetVisibility(MMVisibility(0));
    mModeRadioGroup = VLMakeOwned<VLRadioButtonGroup>(
        this, GetSoundManager(), mSceneScript.GetScriptIDAt(0, cModeRadioGroupOffset));
    // The order must match the radio group's item values, since the loop uses one index for both:
    // item 1 is cVideoModeItem and gets modes[1], HandleVideoModeSelected.
    const Handler modes[] = {&VLLiveState::HandleStillImageModeSelected,
                             &VLLiveState::HandleVideoModeSelected,
                             &VLLiveState::HandleTimeLapseModeSelected};
    for (int32_t item = 0; queue && item < 3; ++item)
        mModeRadioGroup->SetButtonReleaseCallbackForToggleOnState(
            VLRadioGroupItemEnum(item), VLLiveQueueCallback(queue, modes[item]));
    mFullScreenButton =
        Button(cFullScreenButtonOffset, &VLLiveState::HandleFullscreenModeButtonClick);
    mFullScreenButton->Disable();
}

// The player is made before the libraries, which hand it the movies chosen in them.
void VLLiveScene::MakeLibrariesAndViewers(const MMScriptedVLPictureLibrary& library) {
    typedef RUClassOneArgumentCallback<VLLiveScene, long> Message;
    mStillImageViewer =
        VLMakeOwned<VLStillImageViewer>(this, GetPreviewArea(), cStillViewerLayer, true,
                                        VLLiveEvent(&VLLiveState::HandleStillViewerClicked));
    mStillImageViewer->MakeInvisible();
    mVideoPlayer = VLMakeOwned<VLVideoPlayer>(this, GetPreviewArea(),
                                              mSceneScript.GetScriptIDAt(0, cVideoControlsOffset));
    mVideoPlayer->MakeInvisible();
    // Indexed by mode in the same order as the radio group: 0 still, 1 video, 2 time lapse. The
    // entries point at the members, so the loop fills the scene's own libraries.
    UUOwned<VLPictureLibrary>* members[] = {&mStillImageLibrary, &mVideoLibrary,
                                            &mTimeLapseLibrary};
    for (int mode = 0; mode < 3; ++mode) {
        // A mode without a thumbnail list gets no library and its member stays empty, which is why
        // ReActivate accepts a null library. Mode 0 is given no player; modes 1 and 2 share the
        // one made above.
        VLThumbnailDataManager* list = VLLiveThumbnailList(GetAct(), mode);
        if (!list)
            continue;
        *members[mode] = VLMakeOwned<VLPictureLibrary>(
            this, library, *list, mode == 0 ? nullptr : mVideoPlayer.Get(),
            VLLiveEvent(&VLLiveState::HandleCollectionItemClicked));
        (*members[mode])
            ->SetMessageCallback(UUOwned<RUOneArgumentCallback<long>>(
                VLMakeOwned<Message>(this, &VLLiveScene::ShowLibraryMessage)));
    }
}

void VLLiveScene::ShowLibraryMessage(long text) {
    RUMessage::Activate(RUMessage::MessageType(0), RUMessage::MessageContext(4), int32_t(text),
                        cMessageTitle);
}

void VLLiveScene::Finalize() {
    // The camera objects go while the base scene is still whole, before its own Finalize runs.
    DeleteCameraObjects();
    VLCommonScene::Finalize();
}

// False also when there is no configuration or when listing the devices fails, so false does not
// prove that no camera is connected.
bool VLLiveScene::AreAnyCamerasPluggedIn() const {
    UUVector<RUVideoConfiguration::Name> names;
    return mVideoConfiguration && mVideoConfiguration->GetVideoCaptureDevices(names) &&
           !names.IsEmpty();
}

void VLLiveScene::ReinitVideoConfiguration() {
    // Emptying the member first releases the old configuration before the new one is constructed;
    // a single assignment would have both alive for a moment. Pointers taken from the member
    // earlier do not survive this call.
    mVideoConfiguration = UUOwned<RUVideoConfiguration>();
    mVideoConfiguration = VLMakeOwned<RUVideoConfiguration>(false);
    std::printf("*** REINIT Video Configuration ****\n");
    std::fflush(stdout);
}

// Gives cNoScriptID when the dialogs' record is empty, so no offset is read from a record that is
// not there.
MMScriptID VLLiveScene::LiveDialogScript(int16_t offset) const {
    MMGenericScript dialogs(mSceneScript.GetScriptIDAt(0, cLiveDialogsOffset));
    return dialogs.GetRecordCount() > 0 ? dialogs.GetScriptIDAt(0, offset) : cNoScriptID;
}

// The current device decides which dialog opens: one of the scene's own for the two ZR kinds,
// otherwise the one the capture controller provides. That second path leaves
// mImageAdjustmentsDialog untouched, so IsImageAdjustmentsDialogCreated does not report it.
void VLLiveScene::CreateImageAdjustmentsDialog() {
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    if (mVideoConfiguration)
        mVideoConfiguration->GetCurrentVideoCaptureDevice(id, size);
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    // When both checks accept the device the first wins: zr1 selects the script at offset 28 and
    // passes false as the last argument, while the other kind uses offset 32 and true.
    bool zr1 = VLVistrelZRUtilities::AllowVistrelZRImageAdjustments(id);
    if (zr1 || VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(id)) {
        // The new dialog is made before the old one goes, and sends its values again.
        UUOwned<VLImageAdjustmentsDialog> dialog =
            VLImageAdjustmentsDialog::Make(this, preferences,
                                           LiveDialogScript(zr1 ? cZRImageAdjustmentsDialogOffset
                                                                : cZR2ImageAdjustmentsDialogOffset),
                                           mDialogFont.Get(), mVideoCaptureControl.Get(), !zr1);
        // Must precede the assignment, because it finalizes and empties whatever the member holds;
        // after it, the new dialog would be the one destroyed.
        DestroyImageAdjustmentsDialog();
        mImageAdjustmentsDialog = dialog;
    } else if (mVideoCaptureControl && mVideoCaptureControl->VideoSettingsDialog() != 0) {
        RUMessage::Activate(RUMessage::MessageType(0), RUMessage::MessageContext(4),
                            cCameraSettingsFailedMessage, cMessageTitle);
    }
}

void VLLiveScene::DestroyImageAdjustmentsDialog() {
    // Finalizes the dialog before its owner lets it go. Without a dialog the call does nothing, so
    // it can be repeated.
    if (mImageAdjustmentsDialog)
        mImageAdjustmentsDialog->Finalize();
    mImageAdjustmentsDialog = UUOwned<VLImageAdjustmentsDialog>();
}

// Searches the table from the top and never returns null. Virtual key 13 matches the last row and
// gives HandleDownArrowKeyPressed; 3 matches no row and gives HandleEscapeKeyPressed.
Handler VLLiveScene::KeyHandler(uint32_t virtualKey) {
    for (const KeyRow& row : cKeys)
        if (row.virtualKey == virtualKey)
            return row.handler;
    return &VLLiveState::HandleEscapeKeyPressed;
}

Handler VLLiveScene::PopupHandler(VLPopupMenuItemEnum item) {
    switch (item) {
    case cRenameItem:
        return &VLLiveState::HandleFileMenuRenameSelected;
    case cDeleteItem:
        return &VLLiveState::HandleFileMenuDeleteSelected;
    case cSaveAsItem:
        return &VLLiveState::HandleFileMenuSaveAsSelected;
    }
    return nullptr;
}

// Returns true on both paths, so a key that reaches the live screen is reported as handled whether
// a molecule took it or it was queued.
bool VLLiveScene::ProcessKeyEvent(const MMKeyEvent& event) {
    if (VLStateEventScene::ProcessKeyEvent(event))
        return true;
    Queue(KeyHandler(event.virtualKey));
    return true;
}

void VLLiveScene::Queue(Handler handler) {
    // Uses the base class's act, not the narrower GetAct above, so events are queued on an act
    // that is not a VLLiveAct too. Without an act the event is dropped.
    if (VLStateEventAct* act = VLStateEventScene::GetAct())
        act->GetEventQueue()->Queue(VLLiveEvent(handler));
}

void VLLiveScene::PopupMenuItemSelected(VLPopupMenuItemEnum item) {
    // An item outside the three gives a null handler, which must not reach the queue.
    if (Handler handler = PopupHandler(item))
        Queue(handler);
}

void VLLiveScene::BackgroundPictureClickedOn() {
    Queue(&VLLiveState::HandleBackgroundPictureClicked);
}

// Shares the snapshot button's event, so a click on the full-screen picture and one on the button
// arrive at the same state method.
void VLLiveScene::FullScreenClickedOn() {
    Queue(&VLLiveState::HandleSnapshotButtonClick);
}

void VLLiveScene::ShowBackgroundPicture(int16_t offset) {
    // The record stores the picture's number at the offset, so each of the three Show methods
    // differs only in the offset it passes.
    if (mBackgroundPicture)
        mBackgroundPicture->SetPicture(MMPicture(mSceneScript.GetEnumAt(0, offset)));
}

// Moves a library to the folder now stored under the key. An inactive library is left alone, as is
// one whose folder preference cannot be read.
void VLLiveScene::ReActivate(VLPictureLibrary* library, const char* key) {
    VLAct* act = GetAct();
    if (!library || !library->IsActive() || !act || !act->GetPreferenceManager())
        return;
    UUDirectory folder;
    if (!act->GetPreferenceManager()->GetFolder(key, UUFileSystemString<256>(), folder))
        return;
    // An unchanged folder returns here, which spares the library a needless restart.
    if (folder == library->GetFolder())
        return;
    // The library is stopped on its old folder before it is started on the new one.
    library->Deactivate();
    library->Activate(folder);
}

void VLLiveScene::ReActivateStillImagePictureLibrary() {
    ReActivate(mStillImageLibrary.Get(), VLPreferenceKeys::cStillImageFolder);
}

void VLLiveScene::ReActivateVideoLibrary() {
    ReActivate(mVideoLibrary.Get(), VLPreferenceKeys::cVideoImageFolder);
}

void VLLiveScene::ReActivateTimeLapseLibrary() {
    ReActivate(mTimeLapseLibrary.Get(), VLPreferenceKeys::cTimeLapseImageFolder);
}

// Points and sizes are given vertical first, and the box takes top, left, bottom, right. A
// location of v 10, h 20 with a size of v 480, h 640 gives 10, 20, 490, 660.
UUBoxBase<> VLLiveScene::GetPreviewArea() const {
    UUPointBase<> point = mSceneScript.GetPointAt(0, cPreviewLocationOffset);
    UUDeltaBase<> size = mSceneScript.GetDeltaAt(0, cPreviewSizeOffset);
    return UUBoxBase<>(point.v, point.h, point.v + size.v, point.h + size.h);
}

// Gives -1, which is none of the three modes, while the radio group does not exist.
VLRadioGroupItemEnum VLLiveScene::GetCurrentMode() const {
    return mModeRadioGroup ? mModeRadioGroup->GetSelectedItem() : VLRadioGroupItemEnum(-1);
}

WindowRecord* VLLiveScene::GetPreviewWindow() const {
    return mPreviewWindow ? mPreviewWindow : VLLiveStageWindowRecord();
}
