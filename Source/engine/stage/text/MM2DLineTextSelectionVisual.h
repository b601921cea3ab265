// The selection box and the caret of the text field, and their filled-area forms: a
// parallelogram that follows the slant of italic text, with anti-aliased slanted edges,
// painted straight into the renderer's pixels by MM2DLineTextEditSlantedRectangleInfo.
#pragma once

#include <cstdint>

#include "MM2DVisual.h"

class UUBitmap;

// The shape of a slanted box about a baseline: ascent pixels above it, descent below,
// shifted sideways by the slope (tan of minus the slant) per pixel downwards.
class MM2DLineTextEditSlantedRectangleInfo {
public:
    MM2DLineTextEditSlantedRectangleInfo(int32_t ascent, int32_t descent, float slant);

    // The slanted box whose unslanted edges are x0 and x1 about the baseline.
    UUBoxBase<> ComputeSlantedBounds(int32_t baseline, int32_t x0, int32_t x1) const;
    // Paints width pixels per row from the slanted left edge of bounds, in XRGB pixels;
    // a colour whose transparency byte is 255 paints nothing.
    void DrawSlantedBox(MM2DRenderer* renderer, UUBoxBase<> const& bounds, int32_t baseline,
                        int32_t width, UUPixelFormat_XRGB color) const;

    int32_t GetTopShift() const { return mTopShift; }
    int32_t GetBottomShift() const { return mBottomShift; }

private:
    void DrawUprightRows(UUBitmap const& bitmap, UUBoxBase<> const& clip, int32_t x0, int32_t width,
                         UUPixelFormat_XRGB color) const;
    void DrawSlantedRow(UUBitmap const& bitmap, UUBoxBase<> const& clip, int32_t x0, int32_t width,
                        int32_t baseline, int32_t y, UUPixelFormat_XRGB color) const;

    int32_t mAscent;
    int32_t mDescent;
    float mHalfSlope;
    int32_t mTopShift;
    int32_t mBottomShift;
};

class MM2DLineTextSelectionVisual : public MM2DVisual {
public:
    MM2DLineTextSelectionVisual(int32_t layer, UUPixelFormat_XRGB color, float slant);

    void SetBaselineY(int16_t baseline);
    // The columns of anchor and caret, in either order.
    void SetSelectionRange(int16_t startX, int16_t endX);
    void SetColor(UUPixelFormat_XRGB color);
    int16_t GetSelectionWidth() const;

    float GetSlant() const { return mSlant; }
    int16_t GetBaselineY() const { return mBaselineY; }
    int16_t GetStartX() const { return mStartX; }
    int16_t GetEndX() const { return mEndX; }
    UUPixelFormat_XRGB GetColor() const { return mColor; }

protected:
    virtual void ChangeBaselineY(int16_t baseline);
    virtual void ChangeSelectionRange(int16_t startX, int16_t endX);
    virtual void ChangeColor(UUPixelFormat_XRGB color);

private:
    float mSlant;
    int16_t mBaselineY = 0;
    int16_t mStartX = 0;
    int16_t mEndX = 0;
    UUPixelFormat_XRGB mColor;
};

// Its location is (baseline y, caret x); the owner moves it with SetLocation.
class MM2DTextCaretVisual : public MM2DPointBasedVisual {
public:
    MM2DTextCaretVisual(int32_t layer, UUPixelFormat_XRGB color, int32_t thickness, float slant);

    // Between the visible and the hidden phase of the blink.
    virtual void ToggleState() = 0;
    void SetColor(UUPixelFormat_XRGB color);
    void SetThickness(int32_t thickness);

    float GetSlant() const { return mSlant; }
    UUPixelFormat_XRGB GetColor() const { return mColor; }
    int32_t GetThickness() const { return mThickness; }

protected:
    virtual void ChangeColor(UUPixelFormat_XRGB color);
    virtual void ChangeThickness(int32_t thickness);

private:
    float mSlant;
    UUPixelFormat_XRGB mColor;
    int32_t mThickness;
};

class MM2DFilledAreaLineTextSelectionVisual : public MM2DLineTextSelectionVisual,
                                              private MM2DLineTextEditSlantedRectangleInfo {
public:
    MM2DFilledAreaLineTextSelectionVisual(int32_t ascent, int32_t descent, int32_t layer,
                                          UUPixelFormat_XRGB color, float slant);

    // Empty at the start column when the selection is empty.
    UUBoxBase<> GetBounds() const override;
    bool IsOn(UUPointBase<> point) const override { return GetBounds().Contains(point); }

protected:
    void DoDraw(MM2DRenderer* renderer) const override;
};

class MM2DFilledAreaTextCaretVisual : public MM2DTextCaretVisual,
                                      private MM2DLineTextEditSlantedRectangleInfo {
public:
    MM2DFilledAreaTextCaretVisual(int32_t ascent, int32_t descent, int32_t layer,
                                  UUPixelFormat_XRGB color, int32_t thickness, float slant);

    // Empty at the location with thickness 0.
    UUBoxBase<> GetBounds() const override;
    bool IsOn(UUPointBase<> point) const override { return GetBounds().Contains(point); }
    void ToggleState() override;
    bool IsInVisiblePhase() const { return mOn; }

protected:
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    bool mOn = true;
};
