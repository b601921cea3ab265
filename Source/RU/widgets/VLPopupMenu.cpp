// The popup menu's visuals, highlight, choice and dismissal.
#include "VLPopupMenu.h"

#include "MMActServices.h"
#include "MMEnclosure.h"
#include "MMScene.h"
#include "VLAct.h"
#include "VLMakeOwned.h"
#include "VLScriptFields.h"

namespace {

// Lets the interpreter's base class be initialized without a scene; the act is then null.
MMAct* ActOf(MMScene* scene) {
    return scene ? scene->GetSceneServices()->GetAct() : nullptr;
}

} // namespace

VLPopupMenuMouseInterpreter::VLPopupMenuMouseInterpreter(
    MMScene* scene, UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>> choice, VLPopupMenu* menu)
    : MMMouseInterpreter(ActOf(scene), nullptr), mMenu(menu), mChoice(choice) {}

// The result equals mPressed after the event: true from the press for as long as the button is
// held, false otherwise.
bool VLPopupMenuMouseInterpreter::ProcessEvent(MMMouseEvent const& event) {
    int32_t item = mMenu->IsOnButton(event.point);
    // The held bit counts only after a press seen here. A pointer that arrives with the button
    // already down is treated like one moving with the button up.
    if ((event.flags & MMMouseEvent::cButtonPressed) ||
        (mPressed && (event.flags & MMMouseEvent::cButtonHeld))) {
        if (!mPressed) {
            mPressed = true;
            return true;
        }
        // Comparing with the current highlight spares a drag within one item from setting every
        // picture again, which reads the script for each item.
        if (item != -1 && item != mHighlightedIndex) {
            Highlight(item);
        } else if (item == -1 && mHighlightedIndex != -1) {
            mMenu->UpdateButtonStates(-1, VLPopupMenu::cNormal);
            mHighlightedIndex = -1;
        }
        return true;
    }
    if (!mPressed) {
        // Off the items an idle pointer changes nothing, so the last highlight stays.
        if (item != -1)
            Highlight(item);
        return false;
    }
    // Cleared before Choose, which runs the owner's callback and hides the menu, so the
    // interpreter is already idle when they run.
    mPressed = false;
    if ((event.flags & MMMouseEvent::cButtonReleased) && item != -1)
        Choose(item);
    return false;
}

void VLPopupMenuMouseInterpreter::Highlight(int32_t index) {
    mMenu->UpdateButtonStates(index, VLPopupMenu::cHighlighted);
    mHighlightedIndex = index;
}

// The choice travels in the callback's mArgument, so that is set before the call. The menu is
// hidden only afterwards and must therefore survive the callback. Without a callback the menu
// still hides.
void VLPopupMenuMouseInterpreter::Choose(int32_t index) {
    if (mChoice) {
        mChoice->mArgument = mMenu->GetItemName(index);
        mChoice->Callback();
    }
    mMenu->ButtonSelectedHidePopup();
}

// mItemList is read through mScript, so mScript has to stay declared before it. The menu starts
// visible without a click-outside registration; that comes when it is shown after being hidden.
VLPopupMenu::VLPopupMenu(MMScene* scene, MMScriptedVLPopupMenuID id,
                         UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>> choice)
    : VLUIBaseMolecule(scene), mScript(id),
      mItemList(VLScriptFields::ScriptIDAt(mScript, 0, cItemListOffset)) {
    using namespace VLScriptFields;
    MMGenericScript background(ScriptIDAt(mScript, 0, cBackgroundOffset));
    mBackground =
        VLMakeOwned<MM2DPictureVisual>(PointAt(background, 0, cBackgroundLocationOffset),
                                       MMPicture(EnumAt(background, 0, cBackgroundPictureOffset)),
                                       EnumAt(background, 0, cBackgroundLayerOffset, 0));
    GetEnclosure()->AddVisual(mBackground.Get());
    // One visual is appended per list record, so an index into mItemVisuals is also the record
    // number that ItemScript, ItemPicture and GetItemName expect.
    for (int32_t index = 0; index < mItemList.GetRecordCount(); ++index) {
        MMGenericScript item = ItemScript(index);
        mItemVisuals.Append(VLMakeOwned<MM2DPictureVisual>(PointAt(item, 0, cItemLocationOffset),
                                                           ItemPicture(index, cItemNormalOffset),
                                                           EnumAt(item, 0, cItemLayerOffset, 0)));
    }
    mDismiss = VLMakeOwned<UUClassCallback<VLPopupMenu>>(this, &VLPopupMenu::PopupDismissed);
    mInterpreter = VLMakeOwned<VLPopupMenuMouseInterpreter>(scene, choice, this);
    // All items share one interpreter, which finds the item by hit test. The background gets none.
    for (int32_t index = 0; index < mItemVisuals.GetSize(); ++index) {
        mItemVisuals[index]->SetMouseInterpreter(mInterpreter.Get());
        GetEnclosure()->AddVisual(mItemVisuals[index].Get());
    }
}

VLPopupMenu::~VLPopupMenu() {
    // The enclosure was given plain pointers, so the visuals leave it before they are released.
    GetEnclosure()->RemoveVisual(mBackground.Get());
    for (int32_t index = 0; index < mItemVisuals.GetSize(); ++index)
        GetEnclosure()->RemoveVisual(mItemVisuals[index].Get());
    if (VLAct* act = dynamic_cast<VLAct*>(GetAct()))
        while (act->IsRegisteredForNotification(mDismiss.Get()))
            act->UnregisterFromNotification(mDismiss.Get());
    mDismiss = UUOwned<UUCallback>();
    mInterpreter = UUOwned<VLPopupMenuMouseInterpreter>();
    mBackground = UUOwned<MM2DPictureVisual>();
    mItemVisuals.Erase(0, mItemVisuals.GetSize());
}

// Two lookups: the list's record gives the item script's id, and record 0 of that script holds the
// item's fields.
MMGenericScript VLPopupMenu::ItemScript(int32_t index) const {
    return MMGenericScript(VLScriptFields::ScriptIDAt(mItemList, index, cListItemOffset));
}

MMPicture VLPopupMenu::ItemPicture(int32_t index, int16_t offset) const {
    return MMPicture(VLScriptFields::EnumAt(ItemScript(index), 0, offset));
}

int32_t VLPopupMenu::IsOnButton(UUPointBase<> point) const {
    for (int32_t index = 0; index < mItemVisuals.GetSize(); ++index)
        if (mItemVisuals[index]->IsOn(point))
            return index;
    return -1;
}

VLPopupMenuItemEnum VLPopupMenu::GetItemName(int32_t index) const {
    return VLPopupMenuItemEnum(VLScriptFields::EnumAt(ItemScript(index), 0, cItemValueOffset));
}

// Resetting every item first means the previous highlight need not be known. An index outside the
// list, such as -1, leaves them all normal.
void VLPopupMenu::UpdateButtonStates(int32_t index, ButtonState state) {
    for (int32_t each = 0; each < mItemVisuals.GetSize(); ++each)
        mItemVisuals[each]->SetPicture(ItemPicture(each, cItemNormalOffset));
    if (state == cHighlighted && index >= 0 && index < mItemVisuals.GetSize())
        mItemVisuals[index]->SetPicture(ItemPicture(index, cItemHighlightedOffset));
}

void VLPopupMenu::ButtonSelectedHidePopup() {
    // A registration left in place would let a later press elsewhere run PopupDismissed for a menu
    // already closed by a choice.
    if (VLAct* act = dynamic_cast<VLAct*>(GetAct()))
        if (act->IsRegisteredForNotification(mDismiss.Get()))
            act->UnregisterFromNotification(mDismiss.Get());
    SetVisibility(cInvisible);
}

void VLPopupMenu::PopupDismissed() {
    SetVisibility(cInvisible);
}

// The base class is called last, so GetVisibility still gives the old state here. Only a change
// from hidden to shown registers; showing a visible menu again adds no second registration.
void VLPopupMenu::ChangeVisibility(MMVisibility visibility) {
    for (int32_t index = 0; index < mItemVisuals.GetSize(); ++index)
        mItemVisuals[index]->SetVisibility(visibility);
    mBackground->SetVisibility(visibility);
    if (visibility == cInvisible) {
        // Pictures and index are reset together. If the index stayed at 2, a later drag onto item
        // 2 would count as already highlighted and its picture would stay normal.
        UpdateButtonStates(-1, cNormal);
        mInterpreter->ClearHighlight();
    } else if (GetVisibility() == cInvisible) {
        if (VLAct* act = dynamic_cast<VLAct*>(GetAct()))
            act->RegisterForMouseClickNotification(mDismiss.Get(), mInterpreter.Get());
    }
    VLUIBaseMolecule::ChangeVisibility(visibility);
}
