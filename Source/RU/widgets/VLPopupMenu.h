// VLPopupMenu, a scripted menu picture (a background and one picture per item) drawn over
// the screen: dragging the pressed mouse over it highlights the item under the pointer,
// a release on an item reports the item and hides the menu, and a mouse-down anywhere
// outside the items hides it without a choice. VLPopupMenuMouseInterpreter follows the
// mouse over the items.
#pragma once

#include <cstdint>

#include "MM2DPictureVisual.h"
#include "MMGenericScript.h"
#include "MMMouseInterpreter.h"
#include "RUOneArgumentCallback.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLUIBaseMolecule.h"
#include "VLWidgetItems.h"

class VLPopupMenu;

// A menu's item: its background script and its item list, one record per item script.
typedef MMScriptID MMScriptedVLPopupMenuID;

// Mouse rule (flags: 1 held, 2 pressed, 4 released):
//
//   state    event                   does                                     next, result
//   idle     pressed bit             nothing shown                            pressed, true
//   idle     neither bit             highlights the item under the pointer    idle, false
//   pressed  pressed or held         highlights the item under the pointer,   pressed, true
//                                    none off the items
//   pressed  released on an item     reports the item, hides the menu         idle, false
//   pressed  other                   nothing                                  idle, false
class VLPopupMenuMouseInterpreter : public MMMouseInterpreter {
public:
    VLPopupMenuMouseInterpreter(MMScene* scene,
                                UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>> choice,
                                VLPopupMenu* menu);

    bool ProcessEvent(MMMouseEvent const& event) override;

    int32_t GetHighlightedIndex() const { return mHighlightedIndex; }
    // The menu forgets its highlight when it hides.
    void ClearHighlight() { mHighlightedIndex = -1; }

private:
    void Highlight(int32_t index);
    void Choose(int32_t index);

    VLPopupMenu* mMenu; // borrowed: owns the interpreter
    bool mPressed = false;
    int32_t mHighlightedIndex = -1;
    UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>> mChoice;
};

class VLPopupMenu : public VLUIBaseMolecule {
public:
    enum ButtonState : int32_t {
        cNormal = 0,
        cHighlighted = 1,
    };

    // Script offsets: the menu's background and item list; the background's picture,
    // location and layer; an item's value, layer, location and two pictures.
    static constexpr int16_t cBackgroundOffset = 0;
    static constexpr int16_t cItemListOffset = 4;
    static constexpr int16_t cBackgroundPictureOffset = 0;
    static constexpr int16_t cBackgroundLocationOffset = 4;
    static constexpr int16_t cBackgroundLayerOffset = 8;
    static constexpr int16_t cListItemOffset = 0;
    static constexpr int16_t cItemValueOffset = 0;
    static constexpr int16_t cItemLayerOffset = 4;
    static constexpr int16_t cItemLocationOffset = 8;
    static constexpr int16_t cItemNormalOffset = 12;
    static constexpr int16_t cItemHighlightedOffset = 16;

    // Built visible; its owner hides it and shows it when the menu is wanted.
    VLPopupMenu(MMScene* scene, MMScriptedVLPopupMenuID id,
                UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>> choice);
    // Takes the visuals out of the enclosure and drops every registration the act holds.
    ~VLPopupMenu() override;

    // The first item whose picture the point hits; -1 for none.
    int32_t IsOnButton(UUPointBase<> point) const;
    VLPopupMenuItemEnum GetItemName(int32_t index) const;
    // Every item shows its normal picture, then the indexed one its highlighted picture
    // when the state is highlighted.
    void UpdateButtonStates(int32_t index, ButtonState state);
    // Drops the click-outside registration, then hides.
    void ButtonSelectedHidePopup();
    // The act runs it at the next mouse-down outside the items: hides the menu.
    void PopupDismissed();

    int32_t GetItemCount() const { return mItemVisuals.GetSize(); }
    MM2DPictureVisual* GetItemVisual(int32_t index) const { return mItemVisuals[index].Get(); }
    MM2DPictureVisual* GetBackgroundVisual() const { return mBackground.Get(); }
    VLPopupMenuMouseInterpreter* GetInterpreter() const { return mInterpreter.Get(); }
    UUCallback* GetDismissCallback() const { return mDismiss.Get(); }

protected:
    // Showing registers for the act's click-outside notice; hiding forgets the highlight.
    void ChangeVisibility(MMVisibility visibility) override;

private:
    MMGenericScript ItemScript(int32_t index) const;
    MMPicture ItemPicture(int32_t index, int16_t offset) const;

    MMGenericScript mScript;
    MMGenericScript mItemList;
    UUVector<UUOwned<MM2DPictureVisual>> mItemVisuals;
    UUOwned<MM2DPictureVisual> mBackground;
    UUOwned<VLPopupMenuMouseInterpreter> mInterpreter;
    UUOwned<UUCallback> mDismiss;
};
