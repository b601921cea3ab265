// A library cell: its visuals, its tooltip, the rename field, and the interpreter that
// turns presses into the strip's callbacks and a resting pointer into the tooltip.
#include "VLPictureLibraryMolecule.h"

#include <algorithm>
#include <cstring>

#include "MMAct.h"
#include "MMActServices.h"
#include "MM2DDisplayServices.h"
#include "MM2DRenderer.h"
#include "MMEnclosure.h"
#include "MMMouseEvent.h"
#include "MMScene.h"
#include "MMStage.h"
#include "MMTaskGroup.h"
#include "VLFileUtilities.h"
#include "VLMakeOwned.h"
#include "VLScriptValues.h"

// The timer callback is made once and reused for every schedule, so the same pointer can later
// take it off the task group. It calls back into this interpreter through a raw pointer, as do the
// borrowed visuals' uses below.
VLPictureLibraryMoleculeInterpreter::VLPictureLibraryMoleculeInterpreter(
    MMScene* scene, VLThumbnailVisual* thumbnail, VLClippedTextVisual* label,
    VLImageInfoMolecule* tooltip, UUOwned<UUCallback> thumbnailClick, UUOwned<UUCallback> nameClick)
    : MMMouseInterpreter(scene->GetSceneServices()->GetAct(), nullptr),
      mThumbnailClick(thumbnailClick), mNameClick(nameClick), mThumbnail(thumbnail), mLabel(label),
      mTooltip(tooltip), mTaskGroup(scene->GetTaskGroup()),
      mTimerCallback(VLMakeOwned<UUClassCallback<VLPictureLibraryMoleculeInterpreter>>(
          this, &VLPictureLibraryMoleculeInterpreter::TooltipTimerExpired)) {}

VLPictureLibraryMoleculeInterpreter::~VLPictureLibraryMoleculeInterpreter() {
    // A run left in the task group would call TooltipTimerExpired on a destroyed interpreter.
    mTaskGroup->Unschedule(mTimerCallback.Get());
}

// The result is true from a press until the first event with neither button flag. A press, two
// held events and a release return true, true, true, false, and the callbacks run just once, at
// the press.
bool VLPictureLibraryMoleculeInterpreter::ProcessEvent(const MMMouseEvent& event) {
    bool pressed = event.flags & MMMouseEvent::cButtonPressed;
    bool held = event.flags & MMMouseEvent::cButtonHeld;
    // A held button counts only if the press began here. One pressed elsewhere and dragged on does
    // not start a press and is treated like a plain move.
    if (pressed || (mTracking && held)) {
        if (!mTracking)
            StartPress(event.point);
    } else if (mTracking) {
        mTracking = false;
    } else if (mTimerPending) {
        // Once the timer has expired this branch is no longer reached, so a shown tooltip stays
        // where the pointer came to rest.
        mTooltip->SetLocation(event.point);
    }
    return mTracking;
}

// The two tests are independent, so a point on both visuals runs both callbacks. The callbacks
// must leave this interpreter and its cell alive, because the label, the tooltip and mTracking are
// still used after them.
void VLPictureLibraryMoleculeInterpreter::StartPress(UUPointBase<> point) {
    if (mThumbnail->IsOn(point) && mThumbnailClick)
        mThumbnailClick->Callback();
    if (mLabel->IsOn(point) && mNameClick)
        mNameClick->Callback();
    // While the timer is pending the tooltip is left alone, and the press does not cancel the
    // timer.
    if (!mTimerPending && mTooltip->GetVisibility() == cVisible)
        mTooltip->SetVisibility(cInvisible);
    mTracking = true;
}

// The timer goes first, so that no later expiry brings the hidden tooltip back.
void VLPictureLibraryMoleculeInterpreter::OnDeactivate() {
    CancelTooltipTimer();
    mTooltip->SetVisibility(cInvisible);
}

void VLPictureLibraryMoleculeInterpreter::ScheduleTooltipTimer() {
    mTimerPending = true;
    // The due time is absolute: scheduled at group time 5000, the callback is due at 6000.
    mTaskGroup->ScheduleByTime(mTimerCallback, mTaskGroup->GetTime() + cTooltipDelay);
}

void VLPictureLibraryMoleculeInterpreter::CancelTooltipTimer() {
    // The flag must change together with the queue entry, since ProcessEvent and StartPress decide
    // by the flag alone.
    mTimerPending = false;
    mTaskGroup->Unschedule(mTimerCallback.Get());
}

// Clearing the flag stops the tooltip from following the pointer and lets the next press hide it.
void VLPictureLibraryMoleculeInterpreter::TooltipTimerExpired() {
    mTooltip->SetVisibility(cVisible);
    mTimerPending = false;
}

namespace {

// Boxes are built as top, left, bottom, right. A corner at v 10, h 20 with a size of v 48, h 64
// gives (10, 20, 58, 84).
UUBoxBase<> BoxAt(UUPointBase<> corner, UUDeltaBase<> size) {
    return UUBoxBase<>(corner.v, corner.h, int16_t(corner.v + size.v), int16_t(corner.h + size.h));
}

// Growing (10, 20, 58, 84) by 1 gives (9, 19, 59, 85), so width and height each gain 2.
UUBoxBase<> Grown(UUBoxBase<> box, int16_t by) {
    return UUBoxBase<>(int16_t(box.top - by), int16_t(box.left - by), int16_t(box.bottom + by),
                       int16_t(box.right + by));
}

// The height of one line of the font (ascent and descent), read with the font open on the
// stage's surface; the font's last metrics where the stage has no surface.
int16_t LineHeight(MMScene* scene, MMFont* font) {
    if (!font)
        return 0;
    MM2DDisplayServices* display = scene->GetStage()->Get2DDisplayServices();
    MMFontSupport* support = display ? display->GetFontSupport() : nullptr;
    if (support)
        font->Open(support);
    int32_t height = font->GetMaxAscent() + font->GetMaxDescent();
    // Close is tied to the same condition as Open, so the two stay paired.
    if (support)
        font->Close();
    return int16_t(height);
}

// The label takes the thumbnail's width and one line of its font, never more than the
// thumbnail's height: its box, which takes the clicks on the name, stays inside its cell
// and off whatever lies below it.
UUDeltaBase<> LabelSize(MMScene* scene, MMFont* font, UUDeltaBase<> thumbnail) {
    // A thumbnail 48 high and 64 wide with a 14-high line gives a label 14 by 64. With a thumbnail
    // only 10 high the label is cut to 10.
    return UUDeltaBase<>(std::min(thumbnail.v, LineHeight(scene, font)), thumbnail.h);
}

UUDeltaBase<> ThumbnailSize(const VLThumbnailData* data) {
    // An entry may have no bitmap; it gets the default size instead of a read through null.
    if (!data->mThumbnail)
        return UUDeltaBase<>();
    const UUBox& box = data->mThumbnail->GetBox();
    return UUDeltaBase<>(int16_t(box.bottom - box.top), int16_t(box.right - box.left));
}

} // namespace

// The entry must not be null. Its bitmap fixes the boxes of thumbnail, frame and label for the
// cell's whole life, because SetThumbnailData does not resize them. The interpreter is made last,
// as it borrows the visuals and the tooltip.
VLPictureLibraryMolecule::VLPictureLibraryMolecule(
    MMScene* scene, UUPointBase<> thumbnailCorner, UUPointBase<> labelCorner, MMFont* labelFont,
    MMScriptedVLTextEntryAttributesID attributes, UUPixelFormat_XRGB frameColour,
    MMFont* tooltipFont, UUPixelFormat_XRGB tooltipTextColour, UUPixelFormat_XRGB tooltipBoxColour,
    const UUFixedSizeString<256>& cutMarker, int32_t nameLimit,
    VLImageInfoMolecule::LocationOffset side, UUOwned<UUCallback> thumbnailClick,
    UUOwned<UUCallback> nameClick, UUOwned<UUCallback> editDismissed, const VLThumbnailData* data,
    int32_t layer)
    : MMMolecule(scene), mData(data), mScene(scene), mEditDismissed(editDismissed),
      mAttributesID(attributes), mAttributes(attributes) {
    UUDeltaBase<> size = ThumbnailSize(data);
    UUBoxBase<> thumbnailBox = BoxAt(thumbnailCorner, size);
    mThumbnail = VLMakeOwned<VLThumbnailVisual>(data->mThumbnail.Get(), thumbnailBox, layer);
    GetEnclosure()->AddVisual(mThumbnail.Get());
    mFrame = VLMakeOwned<VLFrameVisual>(Grown(thumbnailBox, cFrameMargin), layer, frameColour);
    GetEnclosure()->AddVisual(mFrame.Get());
    // Matches mFrameShown, which starts false.
    mFrame->SetVisibility(cInvisible);
    mLabel = VLMakeOwned<VLClippedTextVisual>(BoxAt(labelCorner, LabelSize(scene, labelFont, size)),
                                              layer);
    using Offsets = VLTextEntryAttributesOffsets;
    mLabel->SetAttributes(
        labelFont,
        VLScriptFields::ColourOf(VLScriptFields::ScriptIDAt(mAttributes, 0, Offsets::cTextColour)),
        MMVerticalTextAlign(VLScriptFields::LongAt(mAttributes, 0, Offsets::cVerticalAlignment)),
        MMHorizontalTextAlign(0));
    mTooltip =
        VLMakeOwned<VLImageInfoMolecule>(scene, cTooltipLayer, tooltipFont, tooltipTextColour,
                                         tooltipBoxColour, cutMarker, nameLimit, side);
    mTooltip->SetImageInfo(data->mEntry.mName, data->mEntry.mTime);
    mTooltip->SetVisibility(cInvisible);
    mLabel->SetText(NameWithoutExtension().GetString(), 0);
    GetEnclosure()->AddVisual(mLabel.Get());
    mInterpreter = VLMakeOwned<VLPictureLibraryMoleculeInterpreter>(
        scene, mThumbnail.Get(), mLabel.Get(), mTooltip.Get(), thumbnailClick, nameClick);
    // Both visuals share one interpreter, which tells them apart by testing the point against
    // each.
    mThumbnail->SetMouseInterpreter(mInterpreter.Get());
    mLabel->SetMouseInterpreter(mInterpreter.Get());
}

// Queued commands go first, since they would call into this cell or its field. The interpreter
// goes before the visuals and the tooltip it borrows, and the visuals leave the enclosure before
// their owners free them.
VLPictureLibraryMolecule::~VLPictureLibraryMolecule() {
    UnscheduleFieldCommands();
    if (mEditField)
        mEditField->SetAcceptCommand(MMCommand());
    mInterpreter = UUOwned<VLPictureLibraryMoleculeInterpreter>();
    GetEnclosure()->RemoveVisual(mLabel.Get());
    GetEnclosure()->RemoveVisual(mThumbnail.Get());
    GetEnclosure()->RemoveVisual(mFrame.Get());
    mEditDismissed = UUOwned<UUCallback>();
    mTooltip = UUOwned<VLImageInfoMolecule>();
    mEditField = UUOwned<VL2DFilenameEntryTextEditMolecule>();
}

// Works on a copy, so the list's entry keeps its full name: "beach.jpg" is returned as "beach"
// while the tooltip still gets "beach.jpg".
UUFileSystemString<256> VLPictureLibraryMolecule::NameWithoutExtension() const {
    UUFileSystemString<256> name = mData->mEntry.mName;
    VLFileUtilities::RemoveExtensionFromFilename(name);
    return name;
}

// Neither the frame nor an open edit field is touched. After a scroll the strip has to select
// again so that the frame sits on the right cell.
void VLPictureLibraryMolecule::SetThumbnailData(const VLThumbnailData* data) {
    mData = data;
    mThumbnail->SetBitmap(data->mThumbnail.Get());
    mLabel->SetText(NameWithoutExtension().GetString(), 0);
    mTooltip->SetImageInfo(data->mEntry.mName, data->mEntry.mTime);
}

void VLPictureLibraryMolecule::ShowFrame() {
    mFrameShown = true;
    mFrame->SetVisibility(cVisible);
}

void VLPictureLibraryMolecule::HideFrame() {
    mFrameShown = false;
    mFrame->SetVisibility(cInvisible);
}

void VLPictureLibraryMolecule::ChangeVisibility(MMVisibility visibility) {
    mThumbnail->SetVisibility(visibility);
    mLabel->SetVisibility(visibility);
    // Without this test, showing the cell again would also reveal the frame of a cell that is not
    // selected.
    if (mFrameShown)
        mFrame->SetVisibility(visibility);
    MMMolecule::ChangeVisibility(visibility);
}

void VLPictureLibraryMolecule::MakeTextBoxEditable() {
    // A field still open from an earlier edit goes first, together with its queued commands.
    DestroyEditField();
    UUOwned<UUCallback> escape(VLMakeOwned<UUClassCallback<VLPictureLibraryMolecule>>(
        this, &VLPictureLibraryMolecule::EditableTextBoxEscapeKey));
    UUFileSystemString<256> name = NameWithoutExtension();
    // Font, layer and top left corner come from the label, so the field appears exactly in its
    // place. The limit is only ever raised: 31 with a name of 40 characters becomes 40, while a
    // shorter name leaves it at 31.
    MM2DLineTextEditInfo info = VLMakeLineTextEditInfo(mLabel->GetAttributes().font, mAttributesID);
    info.layer = mLabel->GetLayer();
    info.location = mLabel->GetBounds().GetTopLeft();
    // The whole name shows for editing, also when it is longer than a typed name may be.
    info.characterLimit = std::max(info.characterLimit, int32_t(std::strlen(name.GetString())));
    mEditField = VLMakeOwned<VL2DFilenameEntryTextEditMolecule>(mScene, info, escape);
    if (!mEditField->SetStartingText(name.GetString())) {
        // A name the field cannot hold whole is not offered for editing at all: accepting a
        // part of it would rename the file.
        mEditField = UUOwned<VL2DFilenameEntryTextEditMolecule>();
        return;
    }
    // Hidden only after the field has accepted the name, so a refused name leaves the label as it
    // was.
    mLabel->SetVisibility(cInvisible);
    // Both commands are kept in members so that UnscheduleFieldCommands can find their callbacks
    // again.
    mAcceptCommand = MMCreateClassCommand(GetTaskGroup(), this,
                                          &VLPictureLibraryMolecule::EditableTextBoxDismissed);
    mEditField->SetAcceptCommand(mAcceptCommand);
    mFocusCommand = MMCreateClassCommand1Parameter(GetTaskGroup(), mScene, &MMScene::SetFocus,
                                                   static_cast<MMMolecule*>(mEditField.Get()));
    mFocusCommand.Execute();
}

// Without a field the label is left alone. Otherwise it takes the cell's own visibility, so ending
// an edit in a hidden cell does not make the label appear.
void VLPictureLibraryMolecule::MakeTextBoxUneditable() {
    if (!mEditField)
        return;
    DestroyEditField();
    mLabel->SetVisibility(GetVisibility());
}

// The label stays hidden here; callers decide what takes the field's place.
void VLPictureLibraryMolecule::DestroyEditField() {
    UnscheduleFieldCommands();
    if (!mEditField)
        return;
    mEditField->SetAcceptCommand(MMCommand());
    mEditField = UUOwned<VL2DFilenameEntryTextEditMolecule>();
}

// The focus command carries a pointer to the field and the other two call into this cell, so this
// must run before either is destroyed. Resetting the members makes a second call find nothing to
// drop.
void VLPictureLibraryMolecule::UnscheduleFieldCommands() {
    MMTaskGroup* group = GetTaskGroup();
    if (mAcceptCommand.GetCallback())
        group->Unschedule(mAcceptCommand.GetCallback());
    if (mFocusCommand.GetCallback())
        group->Unschedule(mFocusCommand.GetCallback());
    if (mEscapeDismissal)
        group->Unschedule(mEscapeDismissal.Get());
    mAcceptCommand = MMCommand();
    mFocusCommand = MMCommand();
    mEscapeDismissal = UURefCount<UUCallback>();
}

void VLPictureLibraryMolecule::ResetTextStringInTextBox() {
    mLabel->SetText(NameWithoutExtension().GetString(), 0);
}

// The text belongs to the edit field, so it must be used or copied before the field is closed.
const char* VLPictureLibraryMolecule::GetEditableText() const {
    return mEditField ? mEditField->GetTextBuffer() : nullptr;
}

// Reached by both the accept command and the escape key. The field stays open here, so the
// receiver can still read its text.
void VLPictureLibraryMolecule::EditableTextBoxDismissed() {
    if (mEditDismissed)
        mEditDismissed->Callback();
}

void VLPictureLibraryMolecule::EditableTextBoxEscapeKey() {
    if (!mEditField)
        return;
    // The text goes back before the end is reported, so the receiver reads the file's own name:
    // with "beach" overtyped as "bea", it gets "beach".
    mEditField->SetStartingText(NameWithoutExtension().GetString());
    // One callback object serves repeated escapes, so that UnscheduleFieldCommands has a single
    // pointer to drop.
    if (!mEscapeDismissal)
        mEscapeDismissal =
            UURefCount<UUCallback>(VLMakeOwned<UUClassCallback<VLPictureLibraryMolecule>>(
                this, &VLPictureLibraryMolecule::EditableTextBoxDismissed));
    GetTaskGroup()->ScheduleImmediately(mEscapeDismissal);
}
