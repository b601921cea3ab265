// The library strip: its cells, scrolling, selection, selection keys and state.
#include "VLPictureLibraryUI.h"

#include <algorithm>

#include "VLLibraryNames.h"
#include "VLMakeOwned.h"
#include "VLScene.h"
#include "VLScriptValues.h"

namespace {

using VLScriptFields::ColourOf;
using VLScriptFields::Holds;
using VLScriptFields::ScriptIDAt;
using VLScriptFields::ShortAt;

// The result is never null: a record too short for the four-byte field and a null string both give
// an empty text.
const char* StringAt(const MMGenericScript& script, int32_t record, int16_t offset) {
    const char* text = Holds(script, record, offset, 4) ? script.GetStringAt(record, offset) : "";
    return text ? text : "";
}

UUOwned<MMSystemFont> FontOf(const MMGenericScript& record, int16_t nameOffset,
                             int16_t sizeOffset) {
    return VLMakeOwned<MMSystemFont>(StringAt(record, 0, nameOffset),
                                     int32_t(ShortAt(record, 0, sizeOffset)));
}

// Binds the cell's index, not the list's, so the callbacks stay right after scrolling: cell 2
// stands for entry 7 while mFirst is 5, and for entry 8 one scroll later.
template <class A>
UUOwned<UUCallback> CellCallback(VLPictureLibraryUI* strip, void (VLPictureLibraryUI::*f)(A),
                                 int32_t cellIndex) {
    return VLMakeOwned<
        UUClassCallback1Parameter<VLPictureLibraryUI, void (VLPictureLibraryUI::*)(A), int32_t>>(
        strip, f, cellIndex);
}

} // namespace

// The buttons and fonts must exist before Refresh, which sets the buttons' state and hands the
// font pointers to the cells. Starting with the first entry selected gives Refresh an entry to
// find.
VLPictureLibraryUI::VLPictureLibraryUI(VLScene* scene, MMScriptedVLPictureLibrary script,
                                       const UUVector<VLThumbnailData*>& thumbnails)
    : mScene(scene), mThumbnails(thumbnails), mScript(script) {
    mScrollLeft = MakeScrollButton(cScrollLeftOffset, &VLPictureLibraryUI::ScrollLeftButtonClicked);
    mScrollRight =
        MakeScrollButton(cScrollRightOffset, &VLPictureLibraryUI::ScrollRightButtonClicked);
    if (ListSize() > 0) {
        mSelectedIndex = 0;
        mSelectedEntry = mThumbnails[0]->mEntry;
    }
    MMGenericScript label(ScriptIDAt(mScript, 0, cLabelOffset));
    MMGenericScript labelFont(ScriptIDAt(label, 0, cLabelFontOffset));
    mLabelFont = FontOf(labelFont, cFontNameOffset, cFontSizeOffset);
    MMGenericScript tooltip(ScriptIDAt(mScript, 0, cTooltipOffset));
    mTooltipFont = FontOf(tooltip, cFontNameOffset, cFontSizeOffset);
    Refresh();
}

// The cells go first because they hold plain pointers to the two fonts and callbacks into the
// strip.
VLPictureLibraryUI::~VLPictureLibraryUI() {
    DropCells();
    mRenameDismissed = UUOwned<RUTwoArgumentsCallback<int, const char*>>();
    mItemSelected = UUOwned<UUCallback>();
    mLabelFont = UUOwned<MMSystemFont>();
    mTooltipFont = UUOwned<MMSystemFont>();
    mScrollLeft = UUOwned<VLRolloverButtonMolecule>();
    mScrollRight = UUOwned<VLRolloverButtonMolecule>();
}

UUOwned<VLRolloverButtonMolecule>
VLPictureLibraryUI::MakeScrollButton(int16_t offset, void (VLPictureLibraryUI::*click)()) {
    using Callback = UUClassCallback<VLPictureLibraryUI>;
    // Both callbacks hold a plain pointer to the strip, so the button must not outlive it.
    UUOwned<VLRolloverButtonMolecule> button = VLMakeOwned<VLRolloverButtonMolecule>(
        mScene, mScene->GetSoundManager(), ScriptIDAt(mScript, 0, offset),
        UUOwned<UUCallback>(VLMakeOwned<Callback>(this, click)));
    button->GetInterpreter()->SetMouseDownCallback(
        UUOwned<UUCallback>(VLMakeOwned<Callback>(this, click)));
    return button;
}

void VLPictureLibraryUI::DropCells() {
    mCells.Erase(0, mCells.GetSize());
}

// Rebuilds the cells from the start of the list and finds the remembered entry again by its
// contents, since its index may have changed. The selection can end up off the page: with 9 cells
// and the entry found at 12, index 12 is selected but no cell has a frame until the page is moved.
void VLPictureLibraryUI::Refresh() {
    DropCells();
    MakeCells();
    // MakeCells fills cell k with entry k, so the page has to start at 0 to agree with it.
    mFirst = 0;
    UpdateScrollButtonAvailability();
    if (ListSize() == 0) {
        SelectNothing();
        return;
    }
    // If the remembered entry is gone, the first one is selected.
    int32_t found = 0;
    for (int32_t i = 0; i < ListSize(); ++i)
        if (IsEqual(mThumbnails[i]->mEntry, mSelectedEntry)) {
            found = i;
            break;
        }
    SetCurrentlySelectedItemByThumbnailListIndex(found);
}

void VLPictureLibraryUI::MakeCells() {
    MMGenericScript positions(ScriptIDAt(mScript, 0, cPositionsOffset));
    MMGenericScript label(ScriptIDAt(mScript, 0, cLabelOffset));
    MMGenericScript tooltip(ScriptIDAt(mScript, 0, cTooltipOffset));
    UUPixelFormat_XRGB frameColour = ColourOf(ScriptIDAt(mScript, 0, cFrameColourOffset));
    UUPixelFormat_XRGB textColour = ColourOf(ScriptIDAt(tooltip, 0, cTooltipTextColourOffset));
    UUPixelFormat_XRGB boxColour = ColourOf(ScriptIDAt(tooltip, 0, cTooltipBoxColourOffset));
    UUFixedSizeString<256> marker(StringAt(tooltip, 0, cTooltipMarkerOffset));
    int32_t nameLimit = ShortAt(tooltip, 0, cTooltipNameLimitOffset);
    MMScriptID attributes = ScriptIDAt(label, 0, cLabelAttributesOffset);
    int32_t layer = VLScriptFields::LongAt(mScript, 0, cLayerOffset);
    // There is never a cell without an entry: 3 files and 9 positions make 3 cells. The other
    // methods rely on this when they index the list by mFirst plus a cell.
    int32_t count = std::min(ListSize(), positions.GetRecordCount());
    for (int32_t k = 0; k < count; ++k) {
        // Cells before cFirstLeftTooltipCell open their tooltip to the right of the pointer, the
        // rest to its left.
        auto side = k < cFirstLeftTooltipCell ? VLImageInfoMolecule::cRightOfPoint
                                              : VLImageInfoMolecule::cLeftOfPoint;
        mCells.Append(VLMakeOwned<VLPictureLibraryMolecule>(
            mScene, VLScriptFields::PointAt(positions, k, cThumbnailCornerOffset),
            VLScriptFields::PointAt(positions, k, cLabelCornerOffset), mLabelFont.Get(), attributes,
            frameColour, mTooltipFont.Get(), textColour, boxColour, marker, nameLimit, side,
            CellCallback(this, &VLPictureLibraryUI::PictureLibraryThumbnailVisualClicked, k),
            CellCallback(this, &VLPictureLibraryUI::PictureLibraryTextVisualClicked, k),
            CellCallback(this, &VLPictureLibraryUI::PictureLibraryTextEditableFieldDismissed, k),
            mThumbnails[k], layer));
    }
}

// With mFirst at 5 and 9 cells, entry 7 is in cell 2, while entries 4 and 14 are off the page and
// give -1.
int32_t VLPictureLibraryUI::GetMoleculeIndexOfThumbnail(int32_t listIndex) const {
    int32_t cell = listIndex - mFirst;
    return cell >= 0 && cell < GetCellCount() ? cell : -1;
}

// Null when the entry is off the page, so callers have to test it.
VLPictureLibraryMolecule* VLPictureLibraryUI::CellShowing(int32_t listIndex) const {
    int32_t cell = GetMoleculeIndexOfThumbnail(listIndex);
    return cell < 0 ? nullptr : GetCell(cell);
}

// The remembered entry is cleared along with the index, so GetState does not report a file that is
// gone.
void VLPictureLibraryUI::SelectNothing() {
    mSelectedIndex = -1;
    mSelectedEntry = UUDirectoryEntryInfo();
    mSelectedEntry.mDataSize = 0;
}

// An index out of range leaves the selection as it was. The entry is copied, so it can still be
// compared after the list has been rebuilt. Clearing every frame first keeps at most one shown,
// and none when the entry is off the page.
void VLPictureLibraryUI::SetCurrentlySelectedItemByThumbnailListIndex(int32_t listIndex) {
    if (listIndex < 0 || listIndex >= ListSize())
        return;
    mSelectedIndex = listIndex;
    mSelectedEntry = mThumbnails[listIndex]->mEntry;
    for (int32_t k = 0; k < GetCellCount(); ++k)
        GetCell(k)->HideFrame();
    if (VLPictureLibraryMolecule* cell = CellShowing(listIndex))
        cell->ShowFrame();
}

// Notify separates selections made by the user from those restored by code. The callback runs
// after the selection has changed, so its receiver reads the new one.
void VLPictureLibraryUI::SetCurrentlySelectedItemByMoleculeIndex(int32_t cellIndex, bool notify) {
    SetCurrentlySelectedItemByThumbnailListIndex(mFirst + cellIndex);
    if (notify && mItemSelected)
        mItemSelected->Callback();
}

// False means the name was not found, although the first entry, if there is one, has then been
// selected as a fallback.
bool VLPictureLibraryUI::SetCurrentlySelectedItem(const UUFileSystemString<256>& name) {
    for (int32_t i = 0; i < ListSize(); ++i)
        if (VLLibraryNames::SameName(mThumbnails[i]->mEntry.mName.GetString(), name.GetString())) {
            SetCurrentlySelectedItemByThumbnailListIndex(i);
            return true;
        }
    if (ListSize() > 0)
        SetCurrentlySelectedItemByThumbnailListIndex(0);
    return false;
}

// The caller must keep first at 0 or more and first plus the cell count within the list, because
// each cell reads its entry unchecked.
void VLPictureLibraryUI::ShowEntriesFrom(int32_t first) {
    mFirst = first;
    for (int32_t k = 0; k < GetCellCount(); ++k)
        GetCell(k)->SetThumbnailData(mThumbnails[mFirst + k]);
    UpdateScrollButtonAvailability();
    // Frames belong to cells, not entries, so after the page moves the same selection has to be
    // framed again in its new cell.
    SetCurrentlySelectedItemByThumbnailListIndex(mSelectedIndex);
}

// Scrolls so that the selection lands in the given cell, as far as the list's ends allow. With 20
// entries, 9 cells and cell 4 asked for, entry 10 gives a page from 6. Entry 18 would give 14,
// which is pulled back to 11 and shows it in cell 7. Entry 2 would give -2, which becomes 0 and
// shows it in cell 2.
void VLPictureLibraryUI::PositionCurrentlySelectedItemAtMoleculeIndex(int32_t cellIndex) {
    int32_t cells = GetCellCount();
    if (cellIndex + mFirst == mSelectedIndex || cellIndex < 0 || cellIndex >= cells)
        return;
    int32_t first = mSelectedIndex - cellIndex;
    if (first < 0)
        first = 0;
    else if (first + cells >= ListSize())
        first = ListSize() - cells;
    ShowEntriesFrom(first);
}

void VLPictureLibraryUI::ScrollRightButtonClicked() {
    // The last page is already showing; one more step would read past the end of the list.
    // Scrolling leaves the selected index alone, so the selection may move off the page.
    if (mFirst + GetCellCount() >= ListSize())
        return;
    ShowEntriesFrom(mFirst + 1);
}

void VLPictureLibraryUI::ScrollLeftButtonClicked() {
    if (mFirst <= 0)
        return;
    ShowEntriesFrom(mFirst - 1);
}

// With 20 entries and 9 cells the right button works up to mFirst 10 and is disabled at 11, where
// the last cell shows entry 19. MoveCurrentSelection reads this state to learn whether it can
// scroll, so it must be updated whenever mFirst changes.
void VLPictureLibraryUI::UpdateScrollButtonAvailability() {
    if (mFirst + GetCellCount() - 1 < ListSize() - 1)
        mScrollRight->Enable();
    else
        mScrollRight->Disable();
    if (mFirst >= 1)
        mScrollLeft->Enable();
    else
        mScrollLeft->Disable();
}

void VLPictureLibraryUI::MoveCurrentSelectionRight() {
    MoveCurrentSelection(1);
}

void VLPictureLibraryUI::MoveCurrentSelectionLeft() {
    MoveCurrentSelection(-1);
}

// One cell to the right (step 1) or the left (-1): a selection off the page is brought back
// to its near edge; at the page's edge the page scrolls when it can.
void VLPictureLibraryUI::MoveCurrentSelection(int32_t step) {
    int32_t cells = GetCellCount();
    for (int32_t k = 0; k < cells; ++k)
        GetCell(k)->HideImageInfoTooltip();
    // The selection's place relative to the page: negative when it lies before the page, the cell
    // count or more when it lies after.
    int32_t r = mSelectedIndex - mFirst;
    if (mSelectedIndex < 0 || cells == 0)
        return;
    int32_t edge = step > 0 ? cells - 1 : 0;
    VLRolloverButtonMolecule* scroll = step > 0 ? mScrollRight.Get() : mScrollLeft.Get();
    if (r < 0) {
        // Bringing the selection back uses up the move: the same entry stays selected and no
        // callback runs. With mFirst at 5 and entry 3 selected, the page moves to 3.
        PositionCurrentlySelectedItemAtMoleculeIndex(0);
    } else if (r >= cells) {
        PositionCurrentlySelectedItemAtMoleculeIndex(cells - 1);
    } else if (r != edge) {
        SetCurrentlySelectedItemByMoleculeIndex(r + step, true);
    } else if (!scroll->IsDisabled()) {
        // The page scrolls first, so that the edge cell already shows the next entry when it is
        // selected. With 9 cells, mFirst 5 and entry 13 selected, a step right makes mFirst 6 and
        // selects cell 8, which is entry 14.
        if (step > 0)
            ScrollRightButtonClicked();
        else
            ScrollLeftButtonClicked();
        SetCurrentlySelectedItemByMoleculeIndex(edge, true);
    }
}

// An entry that is off the page has no label to edit, so the call does nothing.
void VLPictureLibraryUI::MakeTextBoxEditable(int32_t listIndex) {
    if (VLPictureLibraryMolecule* cell = CellShowing(listIndex))
        cell->MakeTextBoxEditable();
}

void VLPictureLibraryUI::MakeTextBoxUneditable(int32_t listIndex) {
    if (VLPictureLibraryMolecule* cell = CellShowing(listIndex))
        cell->MakeTextBoxUneditable();
}

void VLPictureLibraryUI::ResetTextStringInTextBox(int32_t listIndex) {
    if (VLPictureLibraryMolecule* cell = CellShowing(listIndex))
        cell->ResetTextStringInTextBox();
}

// The file is kept by name rather than by list index, so the state still fits after the list has
// been rebuilt.
VLPictureLibraryUI::StateInfo VLPictureLibraryUI::GetState() const {
    StateInfo state;
    state.cellIndex = GetCurrentlySelectedMoleculeIndex();
    state.name = mSelectedEntry.mName;
    return state;
}

// A file found by name is shown in its old cell, as near as the list's ends allow. If it is gone,
// the entry now in that cell is selected: after deleting the file in cell 3, the one that moved up
// into cell 3. If that cell no longer exists either, the first entry stays selected. The
// item-selected callback does not run.
void VLPictureLibraryUI::SetState(const StateInfo& state) {
    if (SetCurrentlySelectedItem(state.name))
        PositionCurrentlySelectedItemAtMoleculeIndex(state.cellIndex);
    else if (state.cellIndex >= 0 && state.cellIndex < GetCellCount())
        SetCurrentlySelectedItemByMoleculeIndex(state.cellIndex, false);
}

void VLPictureLibraryUI::PictureLibraryThumbnailVisualClicked(int32_t cellIndex) {
    SetCurrentlySelectedItemByMoleculeIndex(cellIndex, true);
}

void VLPictureLibraryUI::PictureLibraryTextVisualClicked(int32_t cellIndex) {
    // The callback run here must leave the cells in place, because the same cell is opened for
    // editing right after it.
    SetCurrentlySelectedItemByMoleculeIndex(cellIndex, true);
    GetCell(cellIndex)->MakeTextBoxEditable();
}

// Turns the cell into a list index and passes the text on, null if no field is open. The text
// still belongs to the field, so the receiver must finish with it before closing the field.
void VLPictureLibraryUI::PictureLibraryTextEditableFieldDismissed(int32_t cellIndex) {
    if (!mRenameDismissed)
        return;
    mRenameDismissed->mFirstArgument = mFirst + cellIndex;
    mRenameDismissed->mSecondArgument = GetCell(cellIndex)->GetEditableText();
    mRenameDismissed->Callback();
}

// Folder, name, size and time must all agree. A file rewritten under the same name therefore
// counts as another one in Refresh, while SetState, which goes by name alone, still finds it.
bool VLPictureLibraryUI::IsEqual(const UUDirectoryEntryInfo& a, const UUDirectoryEntryInfo& b) {
    return a.mFolder == b.mFolder &&
           VLLibraryNames::SameName(a.mName.GetString(), b.mName.GetString()) &&
           a.mDataSize == b.mDataSize && a.mTime == b.mTime;
}
