// The dropdown menu: its pictures, list entries, arrow and catcher from the script, the
// list's opening and closing, and the mouse rule over the entries.
#include "VLDropdownMenu.h"

#include "MMCommand.h"
#include "MMEnclosure.h"
#include "MMMouseEvent.h"
#include "MMPicture.h"
#include "MMScene.h"
#include "MMTaskGroup.h"
#include "VLMakeOwned.h"
#include "VLScene.h"
#include "VLScriptValues.h"

using namespace VLScriptFields;

// Builds a dropdown from script records and runs it. The arrow's callback shows the entries
// together with a catcher that covers the application's area; one mouse interpreter, shared by all
// entries, follows the pointer and reports a release over an entry as the choice. Choosing, the
// catcher's command, disabling and hiding all close the list through DropdownDismissed, which also
// resets the highlight. Only a choice changes the current item and runs the owner's callback.
VLDropdownMenuMouseInterpreter::VLDropdownMenuMouseInterpreter(MMAct* act, VLDropdownMenu* menu)
    : MMMouseInterpreter(act, nullptr), mMenu(menu) {}

bool VLDropdownMenuMouseInterpreter::ProcessEvent(const MMMouseEvent& event) {
    int32_t entry = mMenu->IsOnButton(event.point);
    // A held button counts only after a press was seen here, so a drag that began elsewhere is
    // treated as hovering.
    if ((event.flags & MMMouseEvent::cButtonPressed) ||
        (mPressed && (event.flags & MMMouseEvent::cButtonHeld))) {
        if (!mPressed) {
            mPressed = true;
            return true;
        }
        // The pictures change only when the pointer reaches a different entry or leaves them all,
        // not on every event of the drag.
        if (entry != -1 && entry != mHighlightedIndex) {
            Highlight(entry);
        } else if (entry == -1 && mHighlightedIndex != -1) {
            mMenu->UpdateButtonStates(-1, VLDropdownMenu::cNormal);
            mHighlightedIndex = -1;
        }
        return true;
    }
    if (!mPressed) {
        if (entry != -1)
            Highlight(entry);
        return false;
    }
    // Tracking ends before the choice is reported, because that runs the owner's callback. A
    // release off the entries chooses nothing and leaves the list open.
    mPressed = false;
    if ((event.flags & MMMouseEvent::cButtonReleased) && entry != -1)
        mMenu->DropdownMenuButtonSelected(mMenu->GetItemName(entry));
    return false;
}

void VLDropdownMenuMouseInterpreter::Highlight(int32_t index) {
    mMenu->UpdateButtonStates(index, VLDropdownMenu::cHighlighted);
    mHighlightedIndex = index;
}

VLDropdownMenu::VLDropdownMenu(MMScene* scene, MMScriptedVLDropdownMenuID id,
                               const UUVector<VLDropdownMenuItemEnum>& validItems,
                               VLDropdownMenuItemEnum current,
                               UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>> choice)
    : VLUIBaseMolecule(scene), mScript(id), mChoice(choice) {
    MMGenericScript background(ScriptIDAt(mScript, 0, cBackgroundOffset));
    mBackground = VLMakeOwned<MM2DPictureVisual>(
        PointAt(background, 0, 4), MMPicture(EnumAt(background, 0, 0)), EnumAt(background, 0, 8));
    GetEnclosure()->AddVisual(mBackground.Get());
    mCurrentItemVisual = VLMakeOwned<MM2DPictureVisual>(PointAt(mScript, 0, cCurrentLocationOffset),
                                                        EnumAt(mScript, 0, cCurrentLayerOffset));
    GetEnclosure()->AddVisual(mCurrentItemVisual.Get());
    MMGenericScript list(ScriptIDAt(mScript, 0, cItemListOffset));
    for (int32_t record = 0; record < list.GetRecordCount(); ++record)
        mItemScripts.Append(MMGenericScript(ScriptIDAt(list, record, 0)));
    // Needs the item scripts and the current item's visual made above. The interpreter does not
    // exist yet, so the entries receive it in the loop further down.
    SetValidItems(validItems, current);
    mDismissCommand =
        MMCreateClassCommand(scene->GetTaskGroup(), this, &VLDropdownMenu::DropdownDismissed);
    mCatcher = VLMakeOwned<MM2DMouseVisualMolecule>(
        scene, mDismissCommand, UUBoxBase<>(0, 0, int16_t(cAppHeight), int16_t(cAppWidth)),
        cCatcherLayer, nullptr);
    mCatcher->SetVisibility(cInvisible);
    mInterpreter = VLMakeOwned<VLDropdownMenuMouseInterpreter>(GetAct(), this);
    for (int32_t i = 0; i < mItems.GetSize(); ++i) {
        mItems[i].visual->SetMouseInterpreter(mInterpreter.Get());
        GetEnclosure()->AddVisual(mItems[i].visual.Get());
    }
    // Null when the scene is not a program scene; the arrow is then made without a sound manager.
    VLScene* programScene = GetScene();
    mArrow = VLMakeOwned<VLRolloverButtonMolecule>(
        scene, programScene ? programScene->GetSoundManager() : nullptr,
        ScriptIDAt(mScript, 0, cArrowOffset),
        VLMakeOwned<UUClassCallback<VLDropdownMenu>>(this, &VLDropdownMenu::DownArrowReleased));
    mArrow->GetVisual()->SetMouseHitThreshold(255);
}

VLDropdownMenu::~VLDropdownMenu() {
    // A dismissal still scheduled would otherwise run on a destroyed menu.
    GetTaskGroup()->Unschedule(mDismissCommand.GetCallback());
    MMEnclosure* enclosure = GetEnclosure();
    // The enclosure was given bare pointers, so the visuals leave it before their owners release
    // them.
    enclosure->RemoveVisual(mCurrentItemVisual.Get());
    enclosure->RemoveVisual(mBackground.Get());
    for (int32_t i = 0; i < mItems.GetSize(); ++i)
        enclosure->RemoveVisual(mItems[i].visual.Get());
    mChoice = UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>>();
    mCatcher = UUOwned<MMMolecule>();
    mInterpreter = UUOwned<VLDropdownMenuMouseInterpreter>();
    mArrow = UUOwned<VLRolloverButtonMolecule>();
    mCurrentItemVisual = UUOwned<MM2DPictureVisual>();
    mBackground = UUOwned<MM2DPictureVisual>();
    mItems.Erase(0, mItems.GetSize());
}

MMGenericScript VLDropdownMenu::ItemScript(VLDropdownMenuItemEnum item) const {
    for (int32_t record = 0; record < mItemScripts.GetSize(); ++record) {
        const MMGenericScript& itemScript = mItemScripts[record];
        if (Holds(itemScript, 0, cItemValueOffset, 4) &&
            itemScript.GetEnumAt(0, cItemValueOffset) == item)
            return itemScript;
    }
    // An item without a script yields an empty one, which callers must test with IsEmpty before
    // reading fields.
    return MMGenericScript(cNoScriptID);
}

// Entry k lies k + 1 steps from the base point, also when an earlier item had no script.
void VLDropdownMenu::SetValidItems(const UUVector<VLDropdownMenuItemEnum>& validItems,
                                   VLDropdownMenuItemEnum current) {
    mCurrentItem = current;
    UUPointBase<> base = PointAt(mScript, 0, cCurrentLocationOffset);
    UUDeltaBase<> step = DeltaAt(mScript, 0, cStepOffset);
    for (int32_t k = 0; k < validItems.GetSize(); ++k) {
        MMGenericScript itemScript = ItemScript(validItems[k]);
        if (itemScript.IsEmpty())
            continue;
        // With a base v of 100 and a step of 20, entry 0 lies at 120 and entry 2 at 160. If item 1
        // has no script, 140 stays a gap and item 2 gets index 1 in mItems, so indexes into mItems
        // and validItems can differ.
        UUPointBase<> place(int16_t(base.v + (k + 1) * step.v), int16_t(base.h + (k + 1) * step.h));
        MMPicture normal(EnumAt(itemScript, 0, cItemNormalOffset));
        MenuItemData entry{
            VLMakeOwned<MM2DPictureVisual>(place, normal, EnumAt(itemScript, 0, cItemLayerOffset)),
            validItems[k]};
        entry.visual->SetVisibility(cInvisible);
        mItems.Append(entry);
        // A current item that is not among the valid ones, or has no script, sets no picture here.
        if (validItems[k] == current)
            mCurrentItemVisual->SetPicture(normal);
    }
}

int32_t VLDropdownMenu::IsOnButton(UUPointBase<> point) const {
    // Where entries overlap, the one listed first wins.
    for (int32_t i = 0; i < mItems.GetSize(); ++i)
        if (mItems[i].visual->IsOn(point))
            return i;
    return -1;
}

void VLDropdownMenu::UpdateButtonStates(int32_t index, ButtonState state) {
    for (int32_t i = 0; i < mItems.GetSize(); ++i) {
        MMGenericScript itemScript = ItemScript(mItems[i].item);
        if (itemScript.IsEmpty())
            continue;
        // Every other entry returns to its normal picture in the same pass, so at most one is
        // highlighted; index -1 matches none.
        bool highlighted = state == cHighlighted && i == index;
        int16_t face = highlighted ? cItemHighlightedOffset : cItemNormalOffset;
        mItems[i].visual->SetPicture(MMPicture(EnumAt(itemScript, 0, face)));
    }
}

void VLDropdownMenu::ShowList(MMVisibility visibility) {
    for (int32_t i = 0; i < mItems.GetSize(); ++i)
        mItems[i].visual->SetVisibility(visibility);
    // The catcher follows the entries, so it is there to dismiss the list only while the list is
    // open.
    mCatcher->SetVisibility(visibility);
}

void VLDropdownMenu::DownArrowReleased() {
    ShowList(cVisible);
}

void VLDropdownMenu::DropdownDismissed() {
    ShowList(cInvisible);
    UpdateButtonStates(-1, cNormal);
    // The interpreter must forget its index along with the pictures; otherwise the next drag onto
    // that same entry would look unchanged and not highlight it.
    mInterpreter->ClearHighlight();
}

void VLDropdownMenu::DropdownMenuButtonSelected(VLDropdownMenuItemEnum item) {
    // The list closes and the current item is updated before the owner hears of the choice, so the
    // callback finds the menu in its new state.
    DropdownDismissed();
    MMGenericScript itemScript = ItemScript(item);
    if (!itemScript.IsEmpty())
        mCurrentItemVisual->SetPicture(MMPicture(EnumAt(itemScript, 0, cItemNormalOffset)));
    mCurrentItem = item;
    if (!mChoice)
        return;
    // Callback takes no argument, so the item travels in the callback object and must be stored
    // first.
    mChoice->mArgument = item;
    mChoice->Callback();
}

// Entries and catcher are left out, so that enabling the menu does not open its list.
void VLDropdownMenu::ShowOwnVisuals(MMVisibility visibility) {
    mCurrentItemVisual->SetVisibility(visibility);
    mBackground->SetVisibility(visibility);
    mArrow->SetVisibility(visibility);
}

void VLDropdownMenu::Enable() {
    ShowOwnVisuals(cVisible);
}

void VLDropdownMenu::Disable() {
    ShowOwnVisuals(cInvisible);
    // An open list would otherwise outlive its arrow, with the catcher still lying over the
    // application's area.
    if (IsOpen())
        DropdownDismissed();
}

void VLDropdownMenu::ChangeVisibility(MMVisibility visibility) {
    ShowOwnVisuals(visibility);
    if (visibility == cInvisible && IsOpen())
        DropdownDismissed();
    VLUIBaseMolecule::ChangeVisibility(visibility);
}
