// VLDropdownMenu, a setting's current choice shown as a picture beside an arrow button:
// the arrow opens a list of the valid items' pictures below it, and choosing one closes
// the list, shows it as the current choice and reports it. While the list is open a
// catcher over the whole stage closes it on a press anywhere else.
// VLDropdownMenuMouseInterpreter follows the mouse over the list's entries.
#pragma once

#include <cstdint>

#include "MM2DPictureVisual.h"
#include "MMCommand.h"
#include "MMGenericScript.h"
#include "MMMolecule.h"
#include "MMMouseInterpreter.h"
#include "RUOneArgumentCallback.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLRolloverButtonMolecule.h"
#include "VLUIBaseMolecule.h"
#include "VLWidgetItems.h"

class MMAct;
class MMScene;
class VLDropdownMenu;

// Record 0: the arrow's button item, the background's picture item, the current choice's
// layer and location (also the list's base point), the step from one entry to the next,
// and the item list (one item script per record: the item's value, its entry's layer, a
// normal and a highlighted picture).
typedef MMScriptID MMScriptedVLDropdownMenuID;

// Mouse rule over the open list's entries (flags: 1 held, 2 pressed, 4 released):
//
//   state    event                    does                                      next, result
//   idle     pressed bit              nothing shown                             pressed, true
//   idle     neither bit              highlights the entry under the pointer    idle, false
//   pressed  pressed or held          highlights the entry under the pointer,   pressed, true
//                                     none off the entries
//   pressed  released on an entry     chooses the entry                         idle, false
//   pressed  other                    nothing                                   idle, false
class VLDropdownMenuMouseInterpreter : public MMMouseInterpreter {
public:
    VLDropdownMenuMouseInterpreter(MMAct* act, VLDropdownMenu* menu);

    bool ProcessEvent(const MMMouseEvent& event) override;
    int32_t GetHighlightedIndex() const { return mHighlightedIndex; }
    // The list forgets its highlight when it closes.
    void ClearHighlight() { mHighlightedIndex = -1; }

private:
    void Highlight(int32_t index);

    VLDropdownMenu* mMenu; // borrowed: owns the interpreter
    bool mPressed = false;
    int32_t mHighlightedIndex = -1;
};

// Closed (entries and catcher hidden) or open (both shown). The arrow opens the list; a
// choice, the catcher, Disable and hiding close it, and a closed list has no highlight.
class VLDropdownMenu : public VLUIBaseMolecule {
public:
    enum ButtonState : int32_t {
        cNormal = 0,
        cHighlighted = 1,
    };
    struct MenuItemData {
        UUOwned<MM2DPictureVisual> visual; // hidden while the list is closed
        VLDropdownMenuItemEnum item;
    };

    static constexpr int16_t cArrowOffset = 0;
    static constexpr int16_t cBackgroundOffset = 4;
    static constexpr int16_t cCurrentLayerOffset = 8;
    static constexpr int16_t cCurrentLocationOffset = 12;
    static constexpr int16_t cStepOffset = 16;
    static constexpr int16_t cItemListOffset = 20;
    static constexpr int16_t cItemValueOffset = 0;
    static constexpr int16_t cItemLayerOffset = 4;
    static constexpr int16_t cItemNormalOffset = 8;
    static constexpr int16_t cItemHighlightedOffset = 12;
    static constexpr int32_t cCatcherLayer = 11;

    // The valid items in list order; one without an item script leaves its place empty.
    // A press on the catcher closes the list in the next task pass; a menu destroyed before
    // then drops that run.
    VLDropdownMenu(MMScene* scene, MMScriptedVLDropdownMenuID id,
                   const UUVector<VLDropdownMenuItemEnum>& validItems,
                   VLDropdownMenuItemEnum current,
                   UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>> choice);
    ~VLDropdownMenu() override;

    VLDropdownMenuItemEnum GetItemName(int32_t index) const { return mItems[index].item; }
    // The first entry whose picture the point hits; -1 for none.
    int32_t IsOnButton(UUPointBase<> point) const;
    // Every entry shows its normal picture, the indexed one its highlighted picture when
    // the state is highlighted.
    void UpdateButtonStates(int32_t index, ButtonState state);
    // The arrow's click: opens the list.
    void DownArrowReleased();
    // The catcher's command: closes the list.
    void DropdownDismissed();
    // Closes the list, shows the item as the current choice and reports it.
    void DropdownMenuButtonSelected(VLDropdownMenuItemEnum item);
    // Show or hide the current choice, the background and the arrow; Disable also closes.
    void Enable();
    void Disable();

    VLDropdownMenuItemEnum GetCurrentItem() const { return mCurrentItem; }
    bool IsOpen() const { return mCatcher->GetVisibility() == cVisible; }
    int32_t GetEntryCount() const { return mItems.GetSize(); }
    MM2DPictureVisual* GetEntryVisual(int32_t index) const { return mItems[index].visual.Get(); }
    MM2DPictureVisual* GetCurrentItemVisual() const { return mCurrentItemVisual.Get(); }
    MM2DPictureVisual* GetBackgroundVisual() const { return mBackground.Get(); }
    VLRolloverButtonMolecule* GetArrowButton() const { return mArrow.Get(); }
    VLDropdownMenuMouseInterpreter* GetInterpreter() const { return mInterpreter.Get(); }

protected:
    // Hiding also closes the list.
    void ChangeVisibility(MMVisibility visibility) override;

private:
    void SetValidItems(const UUVector<VLDropdownMenuItemEnum>& validItems,
                       VLDropdownMenuItemEnum current);
    // The first item script of the list with the item's value; empty when there is none.
    MMGenericScript ItemScript(VLDropdownMenuItemEnum item) const;
    void ShowOwnVisuals(MMVisibility visibility);
    void ShowList(MMVisibility visibility);

    MMGenericScript mScript;
    // The item list's item scripts, read once: every view read from the file runs the pulse
    // tasks, which made a lookup per item and per highlight slow.
    UUVector<MMGenericScript> mItemScripts;
    UUVector<MenuItemData> mItems;
    UUOwned<MM2DPictureVisual> mBackground;
    UUOwned<MM2DPictureVisual> mCurrentItemVisual;
    UUOwned<VLRolloverButtonMolecule> mArrow;
    UUOwned<VLDropdownMenuMouseInterpreter> mInterpreter;
    UUOwned<MMMolecule> mCatcher;
    MMCommand mDismissCommand; // the catcher's, kept to drop its pending runs at the end
    VLDropdownMenuItemEnum mCurrentItem = VLDropdownMenuItemEnum(-1);
    UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>> mChoice;
};
