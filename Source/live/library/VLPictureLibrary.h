// A capture mode's library: the controller between its strip, its folder on disk and the
// live states. It rescans the folder and rebuilds the strip on request, keeps the strip's
// selection (cell and file name) across deactivation and rebuilds, finishes a rename typed
// into a cell, deletes the selected file, and turns a selection the user makes into the
// owner's item-clicked event.
//
//   inactive --Activate(folder)--> active (strip made, saved state applied)
//   active --Deactivate--> inactive (state saved, strip destroyed)
// Every operation that needs the strip does nothing while inactive; Refresh and
// SaveStateAndRefresh do nothing while the folder is invalid.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "RUEvent.h"
#include "RUOneArgumentCallback.h"
#include "UUCallback.h"
#include "UUDirectory.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VLPictureLibraryUI.h"
#include "VLThumbnailDataManager.h"

class VLStateEventScene;
class VLVideoPlayer;

class VLPictureLibrary {
public:
    // Texts of the messages (their title is text cMessageTitle).
    static constexpr int32_t cMessageTitle = 252;
    static constexpr int32_t cRenameExistsMessage = 261;
    static constexpr int32_t cRenameFailedMessage = 262;
    static constexpr int32_t cDeleteFailedMessage = 266;
    // The cell MakeCurrentSelectionVisible shows the selection in.
    static constexpr int32_t cVisibleCell = 4;

    // The list is the mode's and the player the screen's (null for none); both borrowed for
    // the library's life. itemClicked is queued on the act's event queue for every
    // selection the user makes (the live screen passes the event of its library-item-clicked
    // handler).
    VLPictureLibrary(VLStateEventScene* scene, MMScriptedVLPictureLibrary script,
                     VLThumbnailDataManager& thumbnails, VLVideoPlayer* player,
                     UURefCount<RUEvent> itemClicked);
    // The strip goes without saving its state.
    ~VLPictureLibrary();
    VLPictureLibrary(const VLPictureLibrary&) = delete;
    VLPictureLibrary& operator=(const VLPictureLibrary&) = delete;

    // Shows a message box of the text id (notice, title cMessageTitle); the screen that owns
    // the library sets it, and without it failures show nothing.
    void SetMessageCallback(UUOwned<RUOneArgumentCallback<long>> callback) { mMessage = callback; }

    void Activate(const UUDirectory& folder);
    void Deactivate();
    void Refresh();
    // Rescans another folder into the list (a changed folder preference): the strip lets go
    // of the list's entries first and, when active, is rebuilt from the new list.
    void UpdateThumbnails(const UUDirectory& folder);
    void SaveStateAndRefresh();
    void MoveCurrentSelectionLeft();
    void MoveCurrentSelectionRight();
    int32_t GetCurrentlySelectedThumbnailIndex() const;
    void SetCurrentlySelectedThumbnailIndex(int32_t index);
    void MakeCurrentSelectionVisible();
    void RenameCurrentSelection();
    void DeleteCurrentSelection();
    // The end of a rename typed into the cell of the list index; text null or empty cancels.
    void OnEditableTextDismiss(int listIndex, const char* text);
    void OnItemSelectedInLibrary();

    bool IsActive() const { return mActive; }
    VLPictureLibraryUI* GetStrip() const { return mStrip.Get(); }
    const UUDirectory& GetFolder() const { return mFolder; }
    const VLPictureLibraryUI::StateInfo& GetSavedState() const { return mSavedState; }

private:
    void EndEditing(int32_t listIndex, bool resetLabel);
    // A file of the folder already has the name, in any letter case: the library tells
    // its files apart without regard to case.
    bool IsNameTaken(const UUFileSystemString<256>& name) const;
    void ShowMessage(int32_t textId);
    // A rename's notice, shown once the stage has drawn the label with the file's name.
    void ShowRenameNotice(int32_t textId);
    void ShowPendingRenameNotice();
    // Rebuilds the strip and selects the state's file again, or the entry now in its cell.
    void RefreshToState(VLPictureLibraryUI::StateInfo state);
    const VLThumbnailData* Entry(int32_t listIndex) const;

    VLStateEventScene* mScene; // borrowed: the scene owns the library
    bool mActive = false;
    UUOwned<VLPictureLibraryUI> mStrip;  // present exactly while active
    VLThumbnailDataManager& mThumbnails; // borrowed: the stage's list of the mode
    UUDirectory mFolder;
    MMScriptedVLPictureLibrary mScript;
    VLPictureLibraryUI::StateInfo mSavedState;
    VLVideoPlayer* mPlayer; // borrowed: the screen's, may be null
    UURefCount<RUEvent> mItemClicked;
    UUOwned<RUOneArgumentCallback<long>> mMessage;
    UURefCount<UUCallback> mRenameNotice; // scheduled on the scene's task group
    int32_t mRenameNoticeText = 0;
};
