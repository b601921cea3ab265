// VLRadioButtonGroup, a set of scripted items of which one is selected, each shown by a
// toggle whose two faces are the item's selected and unselected looks; clicking an item
// selects it and runs its callback. VLToggleButtonRadioGroupMemberMolecule is the item's
// toggle, which leaves the faces to the group.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLToggleButtonMolecule.h"
#include "VLWidgetItems.h"

class MMScene;
class VLSoundManager;

// The group's list: one record per item, each naming the item's script.
typedef MMScriptID MMScriptedVLRadioGroupList;
// An item: its value, its toggle set and the toggle items of its two looks.
typedef MMScriptID MMScriptedVLRadioGroupItemID;

class VLToggleButtonRadioGroupMemberMolecule : public VLToggleButtonMolecule {
public:
    using VLToggleButtonMolecule::VLToggleButtonMolecule;

    // Runs the clicked item's release callback without switching the faces.
    void ButtonReleased(VLToggleButtonItemEnum item) override;
};

class VLRadioButtonGroup {
public:
    static constexpr int16_t cListItemOffset = 0;
    static constexpr int16_t cItemValueOffset = 0;
    static constexpr int16_t cItemToggleOffset = 4;
    static constexpr int16_t cItemOnFaceOffset = 8;
    static constexpr int16_t cItemOffFaceOffset = 12;

    // The first item is selected and shows its on face, the others their off faces.
    VLRadioButtonGroup(MMScene* scene, VLSoundManager* soundManager,
                       MMScriptedVLRadioGroupList list);
    VLRadioButtonGroup(MMScene* scene, VLSoundManager* soundManager,
                       const UUVector<MMScriptedVLRadioGroupItemID>& items);
    VLRadioButtonGroup(VLRadioButtonGroup const&) = delete;
    VLRadioButtonGroup& operator=(VLRadioButtonGroup const&) = delete;
    // Items in order: each callback deleted, each toggle finalized and deleted.
    ~VLRadioButtonGroup();

    // Every item shows its on face when it is the item, else its off face; the item's
    // callback runs right after its face is set when notify is true. The item becomes the
    // selected one, also when no item has that value.
    void ButtonSelected(VLRadioGroupItemEnum item, bool notify);
    void SetButtonActive(VLRadioGroupItemEnum item, bool notify) { ButtonSelected(item, notify); }
    // The first item with the value takes the callback; with none it is not taken.
    void SetButtonReleaseCallbackForToggleOnState(VLRadioGroupItemEnum item,
                                                  UUOwned<UUCallback> callback);
    // The item last selected, by a click or from code; the first item's after construction.
    VLRadioGroupItemEnum GetSelectedItem() const { return mSelectedItem; }

    int32_t GetItemCount() const { return mItems.GetSize(); }
    VLToggleButtonRadioGroupMemberMolecule* GetToggle(int32_t index) const {
        return mItems[index].toggle.Get();
    }

private:
    struct ItemData {
        VLToggleButtonItemEnum onFace;
        VLToggleButtonItemEnum offFace;
        VLRadioGroupItemEnum item;
        UUOwned<VLToggleButtonRadioGroupMemberMolecule> toggle;
        UUOwned<UUCallback> callback;
    };

    void AddItems(MMScene* scene, VLSoundManager* soundManager,
                  const UUVector<MMScriptedVLRadioGroupItemID>& items);
    void CreateRadioGroupItem(MMScene* scene, VLSoundManager* soundManager,
                              MMScriptedVLRadioGroupItemID id);

    UUVector<ItemData> mItems;
    VLRadioGroupItemEnum mSelectedItem = VLRadioGroupItemEnum(-1);
};
