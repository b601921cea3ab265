// The radio group's items, their looks and the selection.
#include "VLRadioButtonGroup.h"

#include "VLMakeOwned.h"
#include "VLScriptFields.h"

namespace {

// SelectedCallback stores the group, the method and both arguments, so a toggle's plain release
// callback can name its item.
typedef void (VLRadioButtonGroup::*Selected)(VLRadioGroupItemEnum, bool);
typedef UUClassCallback2Parameters<VLRadioButtonGroup, Selected, VLRadioGroupItemEnum, bool>
    SelectedCallback;

} // namespace

// Runs the callback of the released face without switching faces itself; ButtonSelected does that
// for the whole group. An item that is neither face is ignored.
void VLToggleButtonRadioGroupMemberMolecule::ButtonReleased(VLToggleButtonItemEnum item) {
    if (item == GetItem(0))
        RunReleaseCallback(0);
    else if (item == GetItem(1))
        RunReleaseCallback(1);
}

VLRadioButtonGroup::VLRadioButtonGroup(MMScene* scene, VLSoundManager* soundManager,
                                       MMScriptedVLRadioGroupList list) {
    MMGenericScript script(list);
    UUVector<MMScriptedVLRadioGroupItemID> items;
    for (int32_t record = 0; record < script.GetRecordCount(); ++record)
        items.Append(VLScriptFields::ScriptIDAt(script, record, cListItemOffset));
    AddItems(scene, soundManager, items);
}

VLRadioButtonGroup::VLRadioButtonGroup(MMScene* scene, VLSoundManager* soundManager,
                                       const UUVector<MMScriptedVLRadioGroupItemID>& items) {
    AddItems(scene, soundManager, items);
}

VLRadioButtonGroup::~VLRadioButtonGroup() {
    // The toggles' callbacks point to this group, so they are released while it still exists.
    mItems.Erase(0, mItems.GetSize());
}

void VLRadioButtonGroup::AddItems(MMScene* scene, VLSoundManager* soundManager,
                                  const UUVector<MMScriptedVLRadioGroupItemID>& items) {
    // The first item starts selected and the others off, without running a callback. With no
    // items, mSelectedItem keeps its initial value.
    for (int32_t index = 0; index < items.GetSize(); ++index) {
        CreateRadioGroupItem(scene, soundManager, items[index]);
        // Fetched anew after each append, because growing the vector may move its elements.
        ItemData& made = mItems[mItems.GetSize() - 1];
        if (index == 0)
            mSelectedItem = made.item;
        made.toggle->SetActiveToggleButton(index == 0 ? made.onFace : made.offFace);
    }
}

void VLRadioButtonGroup::CreateRadioGroupItem(MMScene* scene, VLSoundManager* soundManager,
                                              MMScriptedVLRadioGroupItemID id) {
    using namespace VLScriptFields;
    MMGenericScript script(id);
    ItemData data;
    data.item = VLRadioGroupItemEnum(EnumAt(script, 0, cItemValueOffset));
    data.toggle = VLMakeOwned<VLToggleButtonRadioGroupMemberMolecule>(
        scene, soundManager, ScriptIDAt(script, 0, cItemToggleOffset));
    // Both faces select the item, so releasing one that is already on keeps it on instead of
    // switching it off.
    for (int32_t index = 0; index < 2; ++index)
        data.toggle->SetButtonReleaseCallback(
            data.toggle->GetItem(index),
            VLMakeOwned<SelectedCallback>(this, &VLRadioButtonGroup::ButtonSelected, data.item,
                                          true));
    data.onFace = VLToggleButtonItemEnum(EnumAt(script, 0, cItemOnFaceOffset));
    data.offFace = VLToggleButtonItemEnum(EnumAt(script, 0, cItemOffFaceOffset));
    mItems.Append(data);
}

// Switches every toggle, so at most the items with this value show their on face. A value no item
// has turns them all off and is still stored.
void VLRadioButtonGroup::ButtonSelected(VLRadioGroupItemEnum item, bool notify) {
    for (int32_t index = 0; index < mItems.GetSize(); ++index) {
        ItemData& data = mItems[index];
        if (data.item == item) {
            data.toggle->SetActiveToggleButton(data.onFace);
            // Runs within the walk, before mSelectedItem is set, so during the callback the group
            // still holds the previous selection. Choosing the selected item again runs it again.
            if (notify && data.callback)
                data.callback->Callback();
        } else {
            data.toggle->SetActiveToggleButton(data.offFace);
        }
    }
    mSelectedItem = item;
}

// The first item with the value takes the callback in place of any earlier one; an unknown value
// changes nothing.
void VLRadioButtonGroup::SetButtonReleaseCallbackForToggleOnState(VLRadioGroupItemEnum item,
                                                                  UUOwned<UUCallback> callback) {
    for (int32_t index = 0; index < mItems.GetSize(); ++index)
        if (mItems[index].item == item) {
            mItems[index].callback = callback;
            return;
        }
}
