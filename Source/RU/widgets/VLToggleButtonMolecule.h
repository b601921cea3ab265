// VLToggleButtonMolecule, a two-state button made of two rollover buttons at the same place
// of which one is shown: clicking the shown one shows the other and reports which item was
// clicked. Hiding the toggle remembers which button it showed, showing it shows that one.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "VLRolloverButtonMolecule.h"
#include "VLUIBaseMolecule.h"
#include "VLWidgetItems.h"

class VLSoundManager;

// A toggle's item: the scripts of its first and second items, each an item value and a
// rollover button.
typedef MMScriptID MMScriptedVLToggleButtonSetID;

class VLToggleButtonMolecule : public VLUIBaseMolecule {
public:
    // Script offsets: of the set (record 0), the two item scripts; of an item script, its
    // value and its button.
    static constexpr int16_t cFirstItemOffset = 0;
    static constexpr int16_t cSecondItemOffset = 4;
    static constexpr int16_t cItemValueOffset = 0;
    static constexpr int16_t cItemButtonOffset = 4;

    VLToggleButtonMolecule(MMScene* scene, VLSoundManager* soundManager,
                           MMScriptedVLToggleButtonSetID id);
    // The second item goes first: its release callback, then its button.
    ~VLToggleButtonMolecule() override;

    // Run by the buttons' clicks: the first item shows the second button, the second the
    // first, then the clicked item's release callback runs; other values do nothing.
    virtual void ButtonReleased(VLToggleButtonItemEnum item);

    // The item with the value (the first tried first) takes the callback, deleting the one
    // it had; with no such item the callback is not taken.
    void SetButtonReleaseCallback(VLToggleButtonItemEnum item, UUOwned<UUCallback> callback);
    void ShowButtonAndHideTheOther(VLToggleButtonItemEnum item);
    // Only while the toggle is visible and not disabled; no callback runs.
    void SetActiveToggleButton(VLToggleButtonItemEnum item);
    // The item whose button is visible; -1 when neither is.
    VLToggleButtonItemEnum GetActiveToggleButton() const;
    // Of the visible button; false when neither is visible.
    bool IsDisabled() const;
    void Disable();
    void Enable();
    void SetLayer(int32_t layer);
    // Shows the hidden button and hides the shown one, when visible and not disabled.
    void SwitchToggleButton();

    VLToggleButtonItemEnum GetItem(int32_t index) const { return mItems[index].item; }
    VLRolloverButtonMolecule* GetButton(int32_t index) const { return mItems[index].button.Get(); }

protected:
    void ChangeVisibility(MMVisibility visibility) override;
    // Runs the release callback of item 0 or 1, if set.
    void RunReleaseCallback(int32_t index);

private:
    struct Item {
        VLToggleButtonItemEnum item = VLToggleButtonItemEnum(-1);
        UUOwned<VLRolloverButtonMolecule> button;
        UUOwned<UUCallback> release;
    };

    bool IsShown(int32_t index) const;
    void MakeItem(int32_t index, VLSoundManager* soundManager, MMScriptID itemID);

    Item mItems[2];
    VLToggleButtonItemEnum mRememberedItem;
};
