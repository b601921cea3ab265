// Selection and caret setters, the slanted box's bounds, and its painting with coverage on
// the slanted edges, blended as the blitters' alpha copy blends.
#include "MM2DLineTextSelectionVisual.h"

#include <cmath>

#include "MM2DRenderer.h"
#include "UUBitmap.h"

namespace {

// Slants are given in degrees, while std::tan takes radians.
constexpr double cRadiansPerDegree = 0.017453292;

// Rounds outward, so a box widened by the result covers the columns that the slanted edge only
// partly enters: 2.1 becomes 3, and -2.1 becomes -3. The value must have the sign of the slope or
// be zero.
int32_t RoundAwayFromZero(float value, float slope) {
    return int32_t(slope >= 0 ? std::ceil(value) : std::floor(value));
}

// Divides by 255 without a division. The caller has already added 128, which makes the result
// round to nearest: 51128 (200 × 255 + 128) gives 200.
uint32_t Div255(uint32_t n) {
    return (n + (n >> 8)) >> 8;
}

// The weights add up to 255, so the largest sum is 65153 and the result fits a byte. With colour
// 0, pixel 200 and a 128, the sum is 25728 and the result 100.
uint32_t BlendByte(uint32_t color, uint32_t pixel, uint32_t a) {
    return Div255((255 - a) * color + a * pixel + 128);
}

// a is the transparency: 0 puts the colour, 255 keeps the pixel.
void Paint(unsigned char* address, UUPixelFormat_XRGB color, uint32_t a) {
    if (a == 255)
        return;
    // The callers reach 0 only with a colour whose own T byte is 0, so this direct store leaves
    // the same top byte as the blend below.
    if (a == 0) {
        UUPixelFormat_XRGB::Store(address, color);
        return;
    }
    UUPixelFormat_XRGB pixel = UUPixelFormat_XRGB::Load(address);
    UUPixelFormat_XRGB::Store(
        address, UUPixelFormat_XRGB::Make(BlendByte(color.Red(), pixel.Red(), a),
                                          BlendByte(color.Green(), pixel.Green(), a),
                                          BlendByte(color.Blue(), pixel.Blue(), a), 0));
}

uint32_t EdgeTransparency(float coverage, UUPixelFormat_XRGB color) {
    return 255 - uint32_t(coverage * float(255 - color.T()));
}

// Paints columns from (included) to to (excluded), and nothing when they are crossed. There is no
// bounds check here: callers must clip both columns and the row to the bitmap.
void PaintRun(UUBitmap const& bitmap, int32_t from, int32_t to, int32_t y,
              UUPixelFormat_XRGB color) {
    for (int32_t x = from; x < to; ++x)
        Paint(bitmap.GetPixelAddress(x, y), color, color.T());
}

} // namespace

// A negative slant gives a positive slope, which moves rows above the baseline right and rows
// below it left. With slant -12, ascent 10 and descent 3, the slope is about 0.213, the top shift
// 3 and the bottom shift -1.
MM2DLineTextEditSlantedRectangleInfo::MM2DLineTextEditSlantedRectangleInfo(int32_t ascent,
                                                                           int32_t descent,
                                                                           float slant)
    : mAscent(ascent), mDescent(descent) {
    float slope = float(std::tan(-double(slant) * cRadiansPerDegree));
    // Halved because DrawSlantedRow measures to the middle of a row, in half pixels.
    mHalfSlope = slope / 2;
    mTopShift = RoundAwayFromZero(float(ascent) * slope, slope);
    mBottomShift = -RoundAwayFromZero(float(descent) * slope, slope);
}

// Widens each side by the shift that points outward. With shifts 3 and -1, ascent 10, descent 3,
// baseline 50 and edges 20 and 40, the box spans columns 19 to 43 and rows 40 to 53.
UUBoxBase<> MM2DLineTextEditSlantedRectangleInfo::ComputeSlantedBounds(int32_t baseline, int32_t x0,
                                                                       int32_t x1) const {
    int32_t left = x0 + (mTopShift < 0 ? mTopShift : mBottomShift);
    int32_t right = x1 + (mTopShift < 0 ? mBottomShift : mTopShift);
    return UUBoxBase<>(int16_t(baseline - mAscent), int16_t(left), int16_t(baseline + mDescent),
                       int16_t(right));
}

void MM2DLineTextEditSlantedRectangleInfo::DrawSlantedBox(MM2DRenderer* renderer,
                                                          UUBoxBase<> const& bounds,
                                                          int32_t baseline, int32_t width,
                                                          UUPixelFormat_XRGB color) const {
    if (color.T() == 255)
        return;
    UUBitmap bitmap;
    if (!renderer->FillInClippedBitmap(&bitmap))
        return;
    // The row painters compute pixel addresses from this clip without further checks, so it must
    // lie inside the bitmap.
    UUBoxBase<> clip = bitmap.GetBox();
    clip.Clip(bounds);
    if (mTopShift == 0 && mBottomShift == 0) {
        DrawUprightRows(bitmap, clip, bounds.left, width, color);
        return;
    }
    // Takes back the shift that ComputeSlantedBounds added on the left, giving the unslanted edge
    // at the baseline: 19 - (-1) = 20 in the example there. Both places must choose the shift by
    // the same test.
    int32_t x0 = bounds.left - (mTopShift < 0 ? mTopShift : mBottomShift);
    for (int32_t y = clip.top; y < clip.bottom; ++y)
        DrawSlantedRow(bitmap, clip, x0, width, baseline, y, color);
}

void MM2DLineTextEditSlantedRectangleInfo::DrawUprightRows(UUBitmap const& bitmap,
                                                           UUBoxBase<> const& clip, int32_t x0,
                                                           int32_t width,
                                                           UUPixelFormat_XRGB color) const {
    // With no shift the left edge of the bounds is the true edge, so each row is one run without
    // edge pixels.
    int32_t from = x0 > clip.left ? x0 : clip.left;
    int32_t to = x0 + width < clip.right ? x0 + width : clip.right;
    for (int32_t y = clip.top; y < clip.bottom; ++y)
        PaintRun(bitmap, from, to, y, color);
}

void MM2DLineTextEditSlantedRectangleInfo::DrawSlantedRow(UUBitmap const& bitmap,
                                                          UUBoxBase<> const& clip, int32_t x0,
                                                          int32_t width, int32_t baseline,
                                                          int32_t y,
                                                          UUPixelFormat_XRGB color) const {
    // With slope 0.2 and baseline 50, row 40 shifts by 19 × 0.1 = 1.9 pixels.
    float shift = float(2 * (baseline - y) - 1) * mHalfSlope; // at the middle of the row
    // Floor, not truncation, keeps the fraction from 0 up to 1 for negative shifts too: -0.1
    // splits into -1 and 0.9.
    float whole = std::floor(shift);
    float fraction = shift - whole;
    int32_t rowLeft = x0 + int32_t(whole);
    int32_t rowRight = rowLeft + width;
    if (rowLeft >= clip.right)
        return;
    int32_t runStart = clip.left;
    // The leftmost pixel is covered by 1 - fraction and the one at rowRight by fraction, so a
    // row's total coverage stays equal to the width. If the left edge lies outside the clip, the
    // run starts at the clip with full colour.
    if (rowLeft >= clip.left) {
        Paint(bitmap.GetPixelAddress(rowLeft, y), color, EdgeTransparency(1 - fraction, color));
        runStart = rowLeft + 1;
    }
    PaintRun(bitmap, runStart, rowRight < clip.right ? rowRight : clip.right, y, color);
    if (clip.left <= rowRight && rowRight < clip.right)
        Paint(bitmap.GetPixelAddress(rowRight, y), color, EdgeTransparency(fraction, color));
}

MM2DLineTextSelectionVisual::MM2DLineTextSelectionVisual(int32_t layer, UUPixelFormat_XRGB color,
                                                         float slant)
    : MM2DVisual(layer), mSlant(slant), mColor(color) {}

// The setters pass on real changes alone, so repeated calls cause no repainting; the virtual
// Change methods do the work.
void MM2DLineTextSelectionVisual::SetBaselineY(int16_t baseline) {
    if (baseline != mBaselineY)
        ChangeBaselineY(baseline);
}

void MM2DLineTextSelectionVisual::SetSelectionRange(int16_t startX, int16_t endX) {
    if (startX != mStartX || endX != mEndX)
        ChangeSelectionRange(startX, endX);
}

void MM2DLineTextSelectionVisual::SetColor(UUPixelFormat_XRGB color) {
    if (color != mColor)
        ChangeColor(color);
}

// The caret may stand left of the anchor, so the difference is taken without its sign.
int16_t MM2DLineTextSelectionVisual::GetSelectionWidth() const {
    return int16_t(mEndX > mStartX ? mEndX - mStartX : mStartX - mEndX);
}

// The bounds depend on the baseline: the first call marks the old box for repainting, the second
// the new one. Without the first, the old box could stay on screen.
void MM2DLineTextSelectionVisual::ChangeBaselineY(int16_t baseline) {
    Invalidate();
    mBaselineY = baseline;
    Invalidate();
}

void MM2DLineTextSelectionVisual::ChangeSelectionRange(int16_t startX, int16_t endX) {
    Invalidate();
    mStartX = startX;
    mEndX = endX;
    Invalidate();
}

// The colour does not move the box, so one call is enough.
void MM2DLineTextSelectionVisual::ChangeColor(UUPixelFormat_XRGB color) {
    mColor = color;
    Invalidate();
}

MM2DTextCaretVisual::MM2DTextCaretVisual(int32_t layer, UUPixelFormat_XRGB color, int32_t thickness,
                                         float slant)
    : MM2DPointBasedVisual(UUPointBase<>(0, 0), layer), mSlant(slant), mColor(color),
      mThickness(thickness) {}

void MM2DTextCaretVisual::SetColor(UUPixelFormat_XRGB color) {
    if (color != mColor)
        ChangeColor(color);
}

void MM2DTextCaretVisual::SetThickness(int32_t thickness) {
    if (thickness != mThickness)
        ChangeThickness(thickness);
}

void MM2DTextCaretVisual::ChangeColor(UUPixelFormat_XRGB color) {
    mColor = color;
    Invalidate();
}

// Thickness widens the bounds, so both the old and the new box are marked.
void MM2DTextCaretVisual::ChangeThickness(int32_t thickness) {
    Invalidate();
    mThickness = thickness;
    Invalidate();
}

MM2DFilledAreaLineTextSelectionVisual::MM2DFilledAreaLineTextSelectionVisual(
    int32_t ascent, int32_t descent, int32_t layer, UUPixelFormat_XRGB color, float slant)
    : MM2DLineTextSelectionVisual(layer, color, slant),
      MM2DLineTextEditSlantedRectangleInfo(ascent, descent, slant) {}

UUBoxBase<> MM2DFilledAreaLineTextSelectionVisual::GetBounds() const {
    int16_t start = GetStartX();
    int16_t end = GetEndX();
    // ComputeSlantedBounds needs the smaller column first, whichever end the caret is at.
    UUBoxBase<> box =
        ComputeSlantedBounds(GetBaselineY(), start < end ? start : end, start < end ? end : start);
    // The slant shifts would give even an empty selection some width. Collapsing the box leaves an
    // empty clip, so no faint edge pixels are painted.
    if (start == end)
        box.left = box.right = start;
    return box;
}

void MM2DFilledAreaLineTextSelectionVisual::DoDraw(MM2DRenderer* renderer) const {
    DrawSlantedBox(renderer, GetBounds(), GetBaselineY(), GetSelectionWidth(), GetColor());
}

MM2DFilledAreaTextCaretVisual::MM2DFilledAreaTextCaretVisual(int32_t ascent, int32_t descent,
                                                             int32_t layer,
                                                             UUPixelFormat_XRGB color,
                                                             int32_t thickness, float slant)
    : MM2DTextCaretVisual(layer, color, thickness, slant),
      MM2DLineTextEditSlantedRectangleInfo(ascent, descent, slant) {}

UUBoxBase<> MM2DFilledAreaTextCaretVisual::GetBounds() const {
    UUPointBase<> location = GetLocation();
    // Centres the caret on its column: thickness 2 at column 100 covers 99 and 100 before
    // slanting, and an odd thickness puts the extra column on the right.
    int32_t x0 = location.h - GetThickness() / 2;
    UUBoxBase<> box = ComputeSlantedBounds(location.v, x0, x0 + GetThickness());
    if (GetThickness() == 0)
        box.left = box.right = location.h;
    return box;
}

// The bounds ignore the phase, so the same box is repainted both to show and to hide the caret.
void MM2DFilledAreaTextCaretVisual::ToggleState() {
    mOn = !mOn;
    Invalidate();
}

void MM2DFilledAreaTextCaretVisual::DoDraw(MM2DRenderer* renderer) const {
    if (mOn)
        DrawSlantedBox(renderer, GetBounds(), GetLocation().v, GetThickness(), GetColor());
}
