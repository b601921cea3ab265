// The tooltip's text, placement and visibility.
#include "VLImageInfoMolecule.h"

#include <algorithm>

#include "MMEnclosure.h"
#include "MMStage.h"
#include "VLLibraryNames.h"
#include "VLMakeOwned.h"

VLImageInfoMolecule::VLImageInfoMolecule(MMScene* scene, int32_t layer, MMFont* font,
                                         UUPixelFormat_XRGB textColour,
                                         UUPixelFormat_XRGB boxColour,
                                         const UUFixedSizeString<256>& cutMarker, int32_t nameLimit,
                                         LocationOffset side)
    : MMMolecule(scene), mText(VLMakeOwned<VLImageInfoTextVisual>(UUPointBase<>(0, 0), layer + 1)),
      mBox(VLMakeOwned<VLImageInfoSolidBoxVisual>(boxColour, UUBoxBase<>(), layer)), mSide(side),
      mCutMarker(cutMarker), mNameLimit(nameLimit) {
    mText->SetAttributes(font, textColour, MMVerticalTextAlign(2), MMHorizontalTextAlign(0));
    GetEnclosure()->AddVisual(mBox.Get());
    GetEnclosure()->AddVisual(mText.Get());
}

VLImageInfoMolecule::~VLImageInfoMolecule() {
    GetEnclosure()->RemoveVisual(mText.Get());
    GetEnclosure()->RemoveVisual(mBox.Get());
}

void VLImageInfoMolecule::SetImageInfo(const UUFileSystemString<256>& name, uint32_t time) {
    UUFixedSizeString<256> date = VLLibraryNames::ShortDate(time);
    UUFixedSizeString<512> text = VLLibraryNames::TooltipText(
        name.GetString(), mNameLimit, mCutMarker.GetString(), date.GetString());
    mText->SetText(text.GetString(), 0);
    AdjustAndSetBounds();
}

void VLImageInfoMolecule::SetLocation(UUPointBase<> point) {
    mPoint = point;
    AdjustAndSetBounds();
}

namespace {

// How far a span from low to high moves to lie between first and last, when it fits there;
// towards first when it does not.
int16_t ShiftInto(int32_t low, int32_t high, int32_t first, int32_t last) {
    if (high > last)
        return int16_t(std::max(last - high, first - low));
    if (low < first)
        return int16_t(first - low);
    return 0;
}

} // namespace

// The text's box moved, keeping its size, so that the tooltip's box (the margins on both
// sides) lies whole inside the stage: a tooltip at the stage's edge shows whole, shifted
// away from the edge. Without stage bounds nothing moves.
UUBoxBase<> VLImageInfoMolecule::KeptInside(UUBoxBase<> b, const UUBoxBase<>& stage) {
    if (!stage.HasArea())
        return b;
    int16_t across =
        ShiftInto(b.left - cSideMargin, b.right + cSideMargin, stage.left, stage.right);
    int16_t down = ShiftInto(b.top, b.bottom, stage.top, stage.bottom);
    return UUBoxBase<>(int16_t(b.top + down), int16_t(b.left + across), int16_t(b.bottom + down),
                       int16_t(b.right + across));
}

// The box comes from the point and the text's extents alone, never from where the text
// was last put, so that placing the tooltip again leaves it where it is.
void VLImageInfoMolecule::AdjustAndSetBounds() {
    UUBoxBase<> b = mText->GetTextExtents();
    b.Offset(mPoint - UUPointBase<>());
    b.top = int16_t(b.top - cRaise);
    b.bottom = int16_t(b.bottom - cRaise);
    if (mSide == cLeftOfPoint) {
        int16_t width = int16_t(b.right - b.left);
        b.right = b.left;
        b.left = int16_t(b.left - width);
    }
    b = KeptInside(b, GetStage()->GetStageBounds());
    mText->SetLocation(UUPointBase<>(int16_t(b.top + cTextTop), b.left));
    mBox->SetBounds(UUBoxBase<>(b.top, int16_t(b.left - cSideMargin), b.bottom,
                                int16_t(b.right + cSideMargin)));
}

void VLImageInfoMolecule::ChangeVisibility(MMVisibility visibility) {
    mText->SetVisibility(visibility);
    mBox->SetVisibility(visibility);
    MMMolecule::ChangeVisibility(visibility);
}
