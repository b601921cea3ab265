// The toggle's two buttons, which of them shows, and its release callbacks.
#include "VLToggleButtonMolecule.h"

#include "VLMakeOwned.h"
#include "VLScriptFields.h"

namespace {

// Builds two rollover buttons from a script set and keeps one of them visible while the toggle
// itself is visible. A click reaches ButtonReleased with the item's value, which swaps the buttons
// and then runs the callback stored for the clicked item. No field holds the active item: it is
// read back from the buttons' visibility, and mRememberedItem carries it over while the toggle is
// hidden. Items are looked up by value and the first match wins, so the two values need to differ.
typedef void (VLToggleButtonMolecule::*Released)(VLToggleButtonItemEnum);
typedef UUClassCallback1Parameter<VLToggleButtonMolecule, Released, VLToggleButtonItemEnum>
    ReleasedCallback;

} // namespace

VLToggleButtonMolecule::VLToggleButtonMolecule(MMScene* scene, VLSoundManager* soundManager,
                                               MMScriptedVLToggleButtonSetID id)
    : VLUIBaseMolecule(scene) {
    MMGenericScript set(id);
    MakeItem(0, soundManager, VLScriptFields::ScriptIDAt(set, 0, cFirstItemOffset));
    MakeItem(1, soundManager, VLScriptFields::ScriptIDAt(set, 0, cSecondItemOffset));
    mRememberedItem = mItems[0].item;
    // Needs both items made, since it sets the visibility of both buttons.
    ShowButtonAndHideTheOther(mItems[0].item);
}

VLToggleButtonMolecule::~VLToggleButtonMolecule() {
    for (int32_t index = 1; index >= 0; --index) {
        mItems[index].release = UUOwned<UUCallback>();
        mItems[index].button = UUOwned<VLRolloverButtonMolecule>();
    }
}

void VLToggleButtonMolecule::MakeItem(int32_t index, VLSoundManager* soundManager,
                                      MMScriptID itemID) {
    MMGenericScript script(itemID);
    Item& item = mItems[index];
    // Read before the click callback is made, because that callback is bound to this value and
    // passes it to ButtonReleased.
    item.item = VLToggleButtonItemEnum(VLScriptFields::EnumAt(script, 0, cItemValueOffset));
    UUOwned<UUCallback> click =
        VLMakeOwned<ReleasedCallback>(this, &VLToggleButtonMolecule::ButtonReleased, item.item);
    item.button = VLMakeOwned<VLRolloverButtonMolecule>(
        MMMolecule::GetScene(), soundManager,
        VLScriptFields::ScriptIDAt(script, 0, cItemButtonOffset), click);
}

void VLToggleButtonMolecule::ButtonReleased(VLToggleButtonItemEnum item) {
    for (int32_t index = 0; index < 2; ++index)
        if (item == mItems[index].item) {
            // 1 - index is the other slot: 0 gives 1, and 1 gives 0. The swap comes before the
            // callback, so a callback that asks for the active item gets the new one.
            ShowButtonAndHideTheOther(mItems[1 - index].item);
            RunReleaseCallback(index);
            return;
        }
}

void VLToggleButtonMolecule::RunReleaseCallback(int32_t index) {
    if (mItems[index].release)
        mItems[index].release->Callback();
}

void VLToggleButtonMolecule::SetButtonReleaseCallback(VLToggleButtonItemEnum item,
                                                      UUOwned<UUCallback> callback) {
    for (Item& each : mItems)
        if (each.item == item) {
            each.release = callback;
            return;
        }
}

void VLToggleButtonMolecule::ShowButtonAndHideTheOther(VLToggleButtonItemEnum item) {
    // A value that neither item has leaves both buttons as they were.
    for (int32_t index = 0; index < 2; ++index)
        if (item == mItems[index].item) {
            mItems[index].button->SetVisibility(cVisible);
            mItems[1 - index].button->SetVisibility(cInvisible);
            return;
        }
}

void VLToggleButtonMolecule::SetActiveToggleButton(VLToggleButtonItemEnum item) {
    if (GetVisibility() == cVisible && !IsDisabled())
        ShowButtonAndHideTheOther(item);
}

bool VLToggleButtonMolecule::IsShown(int32_t index) const {
    return mItems[index].button->GetVisibility() == cVisible;
}

VLToggleButtonItemEnum VLToggleButtonMolecule::GetActiveToggleButton() const {
    for (int32_t index = 0; index < 2; ++index)
        if (IsShown(index))
            return mItems[index].item;
    return VLToggleButtonItemEnum(-1);
}

// The disabled state belongs to a button, not to the toggle: after ShowButtonAndHideTheOther has
// swapped them, the answer comes from the other button.
bool VLToggleButtonMolecule::IsDisabled() const {
    for (int32_t index = 0; index < 2; ++index)
        if (IsShown(index))
            return mItems[index].button->IsDisabled();
    return false;
}

void VLToggleButtonMolecule::Disable() {
    for (int32_t index = 0; index < 2; ++index)
        if (IsShown(index)) {
            mItems[index].button->Disable();
            return;
        }
}

void VLToggleButtonMolecule::Enable() {
    for (int32_t index = 0; index < 2; ++index)
        if (IsShown(index) && mItems[index].button->IsDisabled()) {
            mItems[index].button->Enable();
            return;
        }
}

void VLToggleButtonMolecule::SetLayer(int32_t layer) {
    // The hidden button moves too, so a later swap stays on the same layer.
    for (Item& item : mItems)
        item.button->SetLayer(layer);
}

void VLToggleButtonMolecule::SwitchToggleButton() {
    if (GetVisibility() != cVisible || IsDisabled())
        return;
    // If the first button is not shown, the second counts as the shown one, so the first appears.
    int32_t shown = IsShown(0) ? 0 : 1;
    mItems[1 - shown].button->SetVisibility(cVisible);
    mItems[shown].button->SetVisibility(cInvisible);
}

void VLToggleButtonMolecule::ChangeVisibility(MMVisibility visibility) {
    if (visibility != GetVisibility()) {
        if (GetVisibility() == cVisible) {
            // Must be read before the loop below hides both buttons, after which IsShown could no
            // longer tell them apart.
            mRememberedItem = IsShown(0) ? mItems[0].item : mItems[1].item;
            for (Item& item : mItems)
                item.button->SetVisibility(visibility);
        } else {
            ShowButtonAndHideTheOther(mRememberedItem);
        }
    }
    // Comes last because the tests above need GetVisibility to give the state being left.
    VLUIBaseMolecule::ChangeVisibility(visibility);
}
