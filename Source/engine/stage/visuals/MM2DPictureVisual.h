// The picture visuals: MM2DPictureBasedVisual draws a picture of a collection, optionally
// mirrored, and is hit where the picture is opaque enough; MM2DPictureVisual places it by
// its top-left corner; MM2DPictureButtonVisual shows an up or a down picture by its
// highlight state.
#pragma once

#include <cstdint>

#include "MM2DVisual.h"
#include "MMMouseInterpreter.h"
#include "MMPicture.h"

class MM2DPictureBasedVisual : public MM2DVisual {
public:
    explicit MM2DPictureBasedVisual(int32_t layer);
    MM2DPictureBasedVisual(MMPicture const& picture, int32_t layer);

    // For the visuals made afterwards: the highest transparency (0 to 255) that still
    // hits; -1 never hits.
    static void SetDefaultMouseHitThreshold(int32_t threshold) {
        mDefaultMouseHitThreshold = threshold;
    }
    void SetMouseHitThreshold(int32_t threshold) { mMouseHitThreshold = threshold; }
    int32_t GetMouseHitThreshold() const { return mMouseHitThreshold; }

    // Redraws the old and the new picture's areas unless it is the picture shown.
    void SetPicture(MMPicture const& picture);
    MMPicture const& GetPicture() const { return mPicture; }
    void SetHorizontalMirror(bool mirror);
    void SetVerticalMirror(bool mirror);
    bool IsHorizontallyMirrored() const { return mHorizontalMirror; }
    bool IsVerticallyMirrored() const { return mVerticalMirror; }

    // Whether the visual has a picture stored as opaque.
    virtual bool IsOpaque() const;
    bool IsOn(UUPointBase<> point) const override;

protected:
    virtual void ChangePicture(MMPicture const& picture) { mPicture = picture; }
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    static int32_t mDefaultMouseHitThreshold;

    bool mHorizontalMirror = false;
    bool mVerticalMirror = false;
    int32_t mMouseHitThreshold;
    MMPicture mPicture;
};

class MM2DPictureVisual : public MM2DPictureBasedVisual {
public:
    MM2DPictureVisual(UUPointBase<> const& location, int32_t layer)
        : MM2DPictureBasedVisual(layer), mLocation(location) {}
    MM2DPictureVisual(UUPointBase<> const& location, MMPicture const& picture, int32_t layer)
        : MM2DPictureBasedVisual(picture, layer), mLocation(location) {}

    // The picture's size at the location; the zero box without a picture.
    UUBoxBase<> GetBounds() const override;
    UUPointBase<> GetLocation() const override { return mLocation; }

protected:
    void ChangeLocation(UUPointBase<> const& location) override { mLocation = location; }

private:
    UUPointBase<> mLocation;
};

class MM2DPictureButtonVisual : public MM2DPictureVisual, public MMHighlightable {
public:
    // Starts not highlighted, showing the up picture.
    MM2DPictureButtonVisual(MMPicture const& up, MMPicture const& down,
                            UUPointBase<> const& location, int32_t layer);

    void SetUpPicture(MMPicture const& picture);
    void SetDownPicture(MMPicture const& picture);

protected:
    void ChangeHighlightness(Highlightness highlightness) override;

private:
    MMPicture mUpPicture;
    MMPicture mDownPicture;
};
