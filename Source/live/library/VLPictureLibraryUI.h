// The strip of an active library: one cell per record of the positions script showing a
// window onto the mode's thumbnail list (newest first), scroll-left and scroll-right
// buttons, the selected entry marked by its cell's frame, the selection keys, rename in
// place from a click on a name, and a state (selected cell and file name) that the
// controller saves and restores across rebuilds and activations.
//
// Cell k shows list entry first + k; the number of cells is min(list size, positions) as of
// the last rebuild; 0 <= first <= list size - cells. The strip keeps a copy of the selected
// entry, never a pointer into the list, and DropCells lets go of every list entry before
// the list is rescanned.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "MMSystemFont.h"
#include "RUOneArgumentCallback.h"
#include "UUCallback.h"
#include "UUDirectoryEntryInfo.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLPictureLibraryMolecule.h"
#include "VLRolloverButtonMolecule.h"
#include "VLThumbnailDataManager.h"

class VLScene;

typedef MMScriptID MMScriptedVLPictureLibrary;

class VLPictureLibraryUI {
public:
    // Record 0 of the library's item.
    static constexpr int16_t cPositionsOffset = 0;
    static constexpr int16_t cLayerOffset = 4;
    static constexpr int16_t cFrameColourOffset = 12;
    static constexpr int16_t cScrollLeftOffset = 16;
    static constexpr int16_t cScrollRightOffset = 20;
    static constexpr int16_t cLabelOffset = 24;
    static constexpr int16_t cTooltipOffset = 28;
    // A positions record: the thumbnail's and the label's top-left corners.
    static constexpr int16_t cThumbnailCornerOffset = 0;
    static constexpr int16_t cLabelCornerOffset = 4;
    // The label record: its font record and its text-entry look.
    static constexpr int16_t cLabelFontOffset = 0;
    static constexpr int16_t cLabelAttributesOffset = 4;
    // A font record, and the tooltip record.
    static constexpr int16_t cFontNameOffset = 0;
    static constexpr int16_t cFontSizeOffset = 8;
    static constexpr int16_t cTooltipTextColourOffset = 12;
    static constexpr int16_t cTooltipBoxColourOffset = 16;
    static constexpr int16_t cTooltipNameLimitOffset = 20;
    static constexpr int16_t cTooltipMarkerOffset = 22;
    // Cells from this one on show their tooltip left of the pointer.
    static constexpr int32_t cFirstLeftTooltipCell = 4;

    struct StateInfo {
        int32_t cellIndex = 0; // -1: the selection is in no cell
        UUFileSystemString<256> name;
    };

    // The list is the mode's, borrowed for the strip's life.
    VLPictureLibraryUI(VLScene* scene, MMScriptedVLPictureLibrary script,
                       const UUVector<VLThumbnailData*>& thumbnails);
    // The cells go first, then the callbacks, the fonts and the buttons.
    ~VLPictureLibraryUI();
    VLPictureLibraryUI(const VLPictureLibraryUI&) = delete;
    VLPictureLibraryUI& operator=(const VLPictureLibraryUI&) = delete;

    // Rebuilds the cells from the list at its start and selects the selected entry again
    // when it is still listed unchanged, else list index 0 (none for an empty list).
    void Refresh();
    // Destroys the cells, which point into the list: before the list is rescanned.
    void DropCells();

    int32_t GetCurrentlySelectedThumbnailIndex() const { return mSelectedIndex; }
    int32_t GetMoleculeIndexOfThumbnail(int32_t listIndex) const;
    int32_t GetCurrentlySelectedMoleculeIndex() const {
        return GetMoleculeIndexOfThumbnail(mSelectedIndex);
    }
    // Moves the frame; no callback, no scrolling. The index must be a list index.
    void SetCurrentlySelectedItemByThumbnailListIndex(int32_t listIndex);
    void SetCurrentlySelectedItemByMoleculeIndex(int32_t cellIndex, bool notify);
    // The first entry of the name (without regard to ASCII case); else list index 0 and
    // false.
    bool SetCurrentlySelectedItem(const UUFileSystemString<256>& name);
    // Scrolls so that the selection shows in the cell, as far as the list's ends allow.
    void PositionCurrentlySelectedItemAtMoleculeIndex(int32_t cellIndex);
    void ScrollLeftButtonClicked();
    void ScrollRightButtonClicked();
    void UpdateScrollButtonAvailability();
    void MoveCurrentSelectionLeft();
    void MoveCurrentSelectionRight();

    void MakeTextBoxEditable(int32_t listIndex);
    void MakeTextBoxUneditable(int32_t listIndex);
    void ResetTextStringInTextBox(int32_t listIndex);
    void
    SetOnTextRenameDismissCallback(UUOwned<RUTwoArgumentsCallback<int, const char*>> callback) {
        mRenameDismissed = callback;
    }
    void SetOnItemSelectedInLibrary(UUOwned<UUCallback> callback) { mItemSelected = callback; }

    StateInfo GetState() const;
    void SetState(const StateInfo& state);

    // The cells' callbacks, bound to their cell index.
    void PictureLibraryThumbnailVisualClicked(int32_t cellIndex);
    void PictureLibraryTextVisualClicked(int32_t cellIndex);
    void PictureLibraryTextEditableFieldDismissed(int32_t cellIndex);

    // The same file unchanged: folder, name without regard to ASCII case, size and time.
    static bool IsEqual(const UUDirectoryEntryInfo& a, const UUDirectoryEntryInfo& b);

    int32_t GetCellCount() const { return mCells.GetSize(); }
    VLPictureLibraryMolecule* GetCell(int32_t cellIndex) const { return mCells[cellIndex].Get(); }
    int32_t GetFirstVisibleIndex() const { return mFirst; }
    const UUDirectoryEntryInfo& GetSelectedEntry() const { return mSelectedEntry; }
    VLRolloverButtonMolecule* GetScrollLeftButton() const { return mScrollLeft.Get(); }
    VLRolloverButtonMolecule* GetScrollRightButton() const { return mScrollRight.Get(); }

private:
    void MoveCurrentSelection(int32_t step);
    void MakeCells();
    void ShowEntriesFrom(int32_t first);
    void Select(int32_t listIndex);
    void SelectNothing();
    VLPictureLibraryMolecule* CellShowing(int32_t listIndex) const;
    UUOwned<VLRolloverButtonMolecule> MakeScrollButton(int16_t offset,
                                                       void (VLPictureLibraryUI::*click)());
    int32_t ListSize() const { return mThumbnails.GetSize(); }

    VLScene* mScene; // borrowed: the scene owns the library that owns the strip
    const UUVector<VLThumbnailData*>& mThumbnails; // borrowed: the mode's list
    MMGenericScript mScript;
    int32_t mSelectedIndex = -1;
    UUDirectoryEntryInfo mSelectedEntry; // a copy, never a pointer into the list
    UUVector<UUOwned<VLPictureLibraryMolecule>> mCells;
    UUOwned<VLRolloverButtonMolecule> mScrollLeft;
    UUOwned<VLRolloverButtonMolecule> mScrollRight;
    UUOwned<MMSystemFont> mLabelFont;
    UUOwned<MMSystemFont> mTooltipFont;
    UUOwned<RUTwoArgumentsCallback<int, const char*>> mRenameDismissed;
    UUOwned<UUCallback> mItemSelected;
    int32_t mFirst = 0;
};
