// A library cell's tooltip: the file's name (cut with a marker when it is long) and short
// date in a box, placed 10 pixels above a point and to its right or its left, and kept
// whole inside the stage. Neither of its visuals takes the mouse.
#pragma once

#include <cstdint>

#include "MMMolecule.h"
#include "UUFixedSizeString.h"
#include "UUOwned.h"
#include "VLLibraryCellVisuals.h"

class MMFont;

class VLImageInfoMolecule : public MMMolecule {
public:
    enum LocationOffset : int32_t { cLeftOfPoint = 0, cRightOfPoint = 1 };
    static constexpr int16_t cRaise = 10;     // the text's box lies this far above the point
    static constexpr int16_t cTextTop = 2;    // the text's top below the box's
    static constexpr int16_t cSideMargin = 3; // the box beyond the text left and right

    // The box at the layer, the text above it; both in the enclosure, box first.
    VLImageInfoMolecule(MMScene* scene, int32_t layer, MMFont* font, UUPixelFormat_XRGB textColour,
                        UUPixelFormat_XRGB boxColour, const UUFixedSizeString<256>& cutMarker,
                        int32_t nameLimit, LocationOffset side);
    // Both visuals leave the enclosure.
    ~VLImageInfoMolecule() override;

    // The tooltip text of the name and the time (seconds since 1 January 2001).
    void SetImageInfo(const UUFileSystemString<256>& name, uint32_t time);
    // The point the tooltip is placed by, until another is given; (0, 0) at first.
    void SetLocation(UUPointBase<> point);
    // Places the box above the point on the tooltip's side; where that side would cut it
    // at the stage's edge, the box is shifted to show whole. Placing it again without a
    // new point leaves it where it is.
    void AdjustAndSetBounds();

    const char* GetText() const { return mText->GetText(); }
    const VLImageInfoTextVisual* GetTextVisual() const { return mText.Get(); }
    const VLImageInfoSolidBoxVisual* GetBoxVisual() const { return mBox.Get(); }

protected:
    void ChangeVisibility(MMVisibility visibility) override;

private:
    // The text's box shifted, when it must be, so that the tooltip lies whole inside the
    // stage's bounds.
    static UUBoxBase<> KeptInside(UUBoxBase<> textBox, const UUBoxBase<>& stage);

    UUOwned<VLImageInfoTextVisual> mText;
    UUOwned<VLImageInfoSolidBoxVisual> mBox;
    UUPointBase<> mPoint; // the last point given to SetLocation
    LocationOffset mSide;
    UUFixedSizeString<256> mCutMarker;
    int32_t mNameLimit;
};
