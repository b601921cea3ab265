// The library controller: activation, rescans, selection, delete and rename in place.
#include "VLPictureLibrary.h"

#include <algorithm>

#include "MMTaskGroup.h"
#include "UUFileSystem.h"
#include "VLDirectoryCatalog.h"
#include "VLLibraryNames.h"
#include "VLMakeOwned.h"
#include "VLScene.h"
#include "VLStateEventAct.h"
#include "VLVideoPlayer.h"

// Runs a strip of thumbnails over one folder and carries out selection, deletion and renaming on
// its files. Activate scans the folder and builds the strip, and Deactivate saves the strip's
// state and destroys it, so the strip may be used only between the two. A rescan is always framed
// by DropCells before and the strip's Refresh after. Changes go to the disk first, then the folder
// is rescanned and the selection put back from a state taken beforehand. Failures are reported by
// text id through the message callback.
VLPictureLibrary::VLPictureLibrary(VLStateEventScene* scene, MMScriptedVLPictureLibrary script,
                                   VLThumbnailDataManager& thumbnails, VLVideoPlayer* player,
                                   UURefCount<RUEvent> itemClicked)
    : mScene(scene), mThumbnails(thumbnails), mScript(script), mPlayer(player),
      mItemClicked(itemClicked) {}

VLPictureLibrary::~VLPictureLibrary() {
    // The scheduled callback holds a plain pointer to this object, so it must leave the task group
    // before the object goes.
    if (mRenameNotice)
        mScene->GetTaskGroup()->Unschedule(mRenameNotice.Get());
    mStrip = UUOwned<VLPictureLibraryUI>();
}

void VLPictureLibrary::Activate(const UUDirectory& folder) {
    if (mActive)
        return;
    mFolder = folder;
    // The scan comes first because the strip is built on the manager's entries.
    mThumbnails.UpdateThumbnails(folder);
    mStrip = VLMakeOwned<VLPictureLibraryUI>(mScene, mScript, mThumbnails.GetEntries());
    mStrip->SetOnTextRenameDismissCallback(UUOwned<RUTwoArgumentsCallback<int, const char*>>(
        VLMakeOwned<RUClassTwoArgumentsCallback<VLPictureLibrary, int, const char*>>(
            this, &VLPictureLibrary::OnEditableTextDismiss)));
    mStrip->SetOnItemSelectedInLibrary(
        UUOwned<UUCallback>(VLMakeOwned<UUClassCallback<VLPictureLibrary>>(
            this, &VLPictureLibrary::OnItemSelectedInLibrary)));
    // The first activation, or a state saved without a cell, starts at cell 0; otherwise the strip
    // resumes where Deactivate left it.
    if (mSavedState.cellIndex == -1)
        mSavedState.cellIndex = 0;
    mStrip->SetState(mSavedState);
    mActive = true;
}

void VLPictureLibrary::Deactivate() {
    if (!mActive)
        return;
    // The state lives in the strip, so it is read before the strip is destroyed.
    mSavedState = mStrip->GetState();
    mStrip = UUOwned<VLPictureLibraryUI>();
    mActive = false;
}

void VLPictureLibrary::Refresh() {
    if (!mActive || !mFolder.IsValid())
        return;
    // The cells borrow bitmaps owned by the thumbnail entries, so they go before the scan can
    // replace those entries.
    mStrip->DropCells();
    mThumbnails.UpdateThumbnails(mFolder);
    mStrip->Refresh();
}

void VLPictureLibrary::UpdateThumbnails(const UUDirectory& folder) {
    // A scan may be asked for while no strip exists; the list is then updated alone.
    if (mStrip)
        mStrip->DropCells();
    mThumbnails.UpdateThumbnails(folder);
    if (mStrip)
        mStrip->Refresh();
}

// Call this only while active, as SaveStateAndRefresh ensures: the strip is used here without a
// check. The state is passed by value, so the rescan cannot change it.
void VLPictureLibrary::RefreshToState(VLPictureLibraryUI::StateInfo state) {
    Refresh();
    if (state.cellIndex == -1)
        state.cellIndex = 0;
    mStrip->SetState(state);
}

void VLPictureLibrary::SaveStateAndRefresh() {
    if (!mActive || !mFolder.IsValid())
        return;
    RefreshToState(mStrip->GetState());
}

void VLPictureLibrary::MoveCurrentSelectionLeft() {
    if (mActive)
        mStrip->MoveCurrentSelectionLeft();
}

void VLPictureLibrary::MoveCurrentSelectionRight() {
    if (mActive)
        mStrip->MoveCurrentSelectionRight();
}

int32_t VLPictureLibrary::GetCurrentlySelectedThumbnailIndex() const {
    // Returning -1 when inactive lets DeleteCurrentSelection cover both "inactive" and "nothing
    // selected" with one test.
    return mActive ? mStrip->GetCurrentlySelectedThumbnailIndex() : -1;
}

void VLPictureLibrary::SetCurrentlySelectedThumbnailIndex(int32_t index) {
    if (mActive && index >= 0 && index < mThumbnails.GetEntries().GetSize())
        mStrip->SetCurrentlySelectedItemByThumbnailListIndex(index);
}

void VLPictureLibrary::MakeCurrentSelectionVisible() {
    // A molecule index of -1 means that no cell shows the selection; one already in a cell is not
    // moved.
    if (mActive && mStrip->GetCurrentlySelectedMoleculeIndex() == -1)
        mStrip->PositionCurrentlySelectedItemAtMoleculeIndex(cVisibleCell);
}

void VLPictureLibrary::RenameCurrentSelection() {
    if (mActive)
        mStrip->MakeTextBoxEditable(mStrip->GetCurrentlySelectedThumbnailIndex());
}

void VLPictureLibrary::DeleteCurrentSelection() {
    int32_t selected = GetCurrentlySelectedThumbnailIndex();
    if (selected < 0)
        return;
    UUFileSystemString<256> name = Entry(selected)->mEntry.mName;
    // The file goes first, so a failed delete leaves the list, the strip and the selection as they
    // were.
    if (!UUFileSystem::Delete(mFolder, name)) {
        ShowMessage(cDeleteFailedMessage);
        return;
    }
    VLPictureLibraryUI::StateInfo state = mStrip->GetState();
    Refresh();
    if (mThumbnails.GetEntries().IsEmpty())
        return;
    // The entry before the deleted one is selected, in the cell the deleted one had: deleting
    // entry 5 in cell 2 puts entry 4 in cell 2. Deleting entry 0 selects the new entry 0.
    mStrip->SetCurrentlySelectedItemByThumbnailListIndex(std::max(selected - 1, 0));
    mStrip->PositionCurrentlySelectedItemAtMoleculeIndex(state.cellIndex);
}

// Does no range check of its own, so the index must be valid for the current list.
const VLThumbnailData* VLPictureLibrary::Entry(int32_t listIndex) const {
    return mThumbnails.GetEntries()[listIndex];
}

// With resetLabel the label's text is reset before the box is closed; without it the typed text
// stays.
void VLPictureLibrary::EndEditing(int32_t listIndex, bool resetLabel) {
    if (resetLabel)
        mStrip->ResetTextStringInTextBox(listIndex);
    mStrip->MakeTextBoxUneditable(listIndex);
}

// Turns the typed label into a rename on disk. Each refusal ends the editing before any notice is
// scheduled, and empty text is a cancel without a notice. Only a rename that succeeded reaches the
// rescan.
void VLPictureLibrary::OnEditableTextDismiss(int listIndex, const char* text) {
    if (!mActive)
        return;
    if (!text || !*text || listIndex < 0 || listIndex >= mThumbnails.GetEntries().GetSize()) {
        EndEditing(listIndex, true);
        return;
    }
    UUFileSystemString<256> typed;
    // The assignment tells whether the text fitted; a cut name must not become the file's name.
    bool whole = (typed = text);
    UUFileSystemString<256> old = Entry(listIndex)->mEntry.mName;
    UUFileSystemString<256> renamed;
    if (!whole || !VLLibraryNames::ComposeRenamedName(
                      typed.GetString(), UUFileSystem::GetFileExtension(old), &renamed)) {
        EndEditing(listIndex, true);
        ShowRenameNotice(cRenameFailedMessage);
        return;
    }
    // This test must precede IsNameTaken, which would find the file itself. "Cat.jpg" retyped as
    // "cat" gives "cat.jpg", counts as the same name and leaves the disk alone.
    if (VLLibraryNames::SameName(old.GetString(), renamed.GetString())) {
        EndEditing(listIndex, false);
        return;
    }
    if (IsNameTaken(renamed)) {
        EndEditing(listIndex, true);
        ShowRenameNotice(cRenameExistsMessage);
        return;
    }
    // The player gives up its video before the file changes name; hadMovie decides whether the
    // renamed file is loaded below.
    bool hadMovie = mPlayer && mPlayer->ClearVideo();
    if (!UUFileSystem::Rename(mFolder, old, renamed)) {
        EndEditing(listIndex, true);
        ShowRenameNotice(cRenameFailedMessage);
        return;
    }
    int32_t selected = GetCurrentlySelectedThumbnailIndex();
    VLPictureLibraryUI::StateInfo state = mStrip->GetState();
    Refresh();
    // The saved state still carries the old name, which is gone from the folder, so the selection
    // must follow the new one.
    if (listIndex == selected)
        state.name = renamed;
    mStrip->SetState(state);
    if (hadMovie && mPlayer->SetVideoFile(mFolder, renamed))
        mPlayer->MakeVisible();
}

bool VLPictureLibrary::IsNameTaken(const UUFileSystemString<256>& name) const {
    if (UUFileSystem::FileExists(mFolder, name))
        return true;
    // The walk catches names that differ only in case, such as "Photo.JPG" against "photo.jpg",
    // which a case-sensitive disk reports as absent.
    VLDirectoryCatalog catalog(mFolder);
    const UUList<UUFileSystemString<256>>& names = catalog.GetNames();
    for (auto other = names.Begin(); other != names.End(); ++other)
        if (VLLibraryNames::SameName((*other).GetString(), name.GetString()))
            return true;
    return false;
}

// The click is only queued as an event, so its handling does not run inside the strip's callback.
void VLPictureLibrary::OnItemSelectedInLibrary() {
    VLStateEventAct* act = mScene->GetAct();
    if (act && mItemClicked)
        act->GetEventQueue()->Queue(mItemClicked);
}

// The notice waits for the next task pass, so that the stage has drawn the label showing the
// file's name again before the box holds everything still.
void VLPictureLibrary::ShowRenameNotice(int32_t textId) {
    // The callback takes no argument, so the text waits in a member; a later notice replaces one
    // still pending.
    mRenameNoticeText = textId;
    // Made once and reused, so that Unschedule gets the same object that was scheduled.
    if (!mRenameNotice)
        mRenameNotice = UURefCount<UUCallback>(VLMakeOwned<UUClassCallback<VLPictureLibrary>>(
            this, &VLPictureLibrary::ShowPendingRenameNotice));
    MMTaskGroup* group = mScene->GetTaskGroup();
    group->Unschedule(mRenameNotice.Get());
    group->ScheduleByTime(mRenameNotice, group->GetTime() + 1);
}

void VLPictureLibrary::ShowPendingRenameNotice() {
    ShowMessage(mRenameNoticeText);
}

void VLPictureLibrary::ShowMessage(int32_t textId) {
    // Without a message callback, notices are dropped silently.
    if (!mMessage)
        return;
    mMessage->mArgument = textId;
    mMessage->Callback();
}
