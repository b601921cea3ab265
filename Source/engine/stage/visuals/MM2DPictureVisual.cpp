// Picture visuals: drawing through the rasterizer, hit tests by the picture's
// transparency, and the button's switch between its two pictures.
#include "MM2DPictureVisual.h"

#include "MMPictureRasterizer.h"

// Draws a picture over the visual's bounds and answers hit tests against the image as mirrored.
// Setters return early when nothing changes and otherwise invalidate, so the enclosure learns
// which area to redraw. The button stores both of its pictures and shows one through SetPicture,
// so drawing, bounds and hit tests follow the picture currently shown.
int32_t MM2DPictureBasedVisual::mDefaultMouseHitThreshold = 0;

namespace {

constexpr int32_t cNeverHit = -1;

} // namespace

MM2DPictureBasedVisual::MM2DPictureBasedVisual(int32_t layer)
    : MM2DVisual(layer), mMouseHitThreshold(mDefaultMouseHitThreshold) {}

MM2DPictureBasedVisual::MM2DPictureBasedVisual(MMPicture const& picture, int32_t layer)
    : MM2DVisual(layer), mMouseHitThreshold(mDefaultMouseHitThreshold), mPicture(picture) {}

void MM2DPictureBasedVisual::SetPicture(MMPicture const& picture) {
    // The comparison also spares a redraw when a button's up and down pictures are the same.
    if (picture.IsSamePicture(mPicture))
        return;
    // Must come before the change: bounds may follow the picture's size, and a larger old picture
    // would otherwise leave its edges on the stage.
    Invalidate();
    ChangePicture(picture);
    Invalidate();
}

void MM2DPictureBasedVisual::SetHorizontalMirror(bool mirror) {
    if (mirror == mHorizontalMirror)
        return;
    // Mirroring leaves the bounds alone, so one invalidation is enough.
    mHorizontalMirror = mirror;
    Invalidate();
}

void MM2DPictureBasedVisual::SetVerticalMirror(bool mirror) {
    if (mirror == mVerticalMirror)
        return;
    mVerticalMirror = mirror;
    Invalidate();
}

bool MM2DPictureBasedVisual::IsOpaque() const {
    // The scale runs as transparency: 0 is opaque.
    return !mPicture.IsEmpty() && mPicture.GetOpacity() == 0;
}

void MM2DPictureBasedVisual::DoDraw(MM2DRenderer* renderer) const {
    if (mPicture.IsEmpty())
        return;
    UUDeltaBase<> size = mPicture.GetSize();
    UUBox source(0, 0, size.v, size.h);
    // Swapped edges ask for a mirrored blit: a picture 40 wide gets left 40 and right 0.
    if (mHorizontalMirror) {
        source.left = size.h;
        source.right = 0;
    }
    if (mVerticalMirror) {
        source.top = size.v;
        source.bottom = 0;
    }
    MMPictureRasterizer::Draw(renderer, mPicture, source, GetBounds(), nullptr, nullptr);
}

bool MM2DPictureBasedVisual::IsOn(UUPointBase<> point) const {
    if (mMouseHitThreshold == cNeverHit || mPicture.IsEmpty())
        return false;
    UUBoxBase<> bounds = GetBounds();
    if (!bounds.Contains(point))
        return false;
    int32_t h = point.h - bounds.left;
    int32_t v = point.v - bounds.top;
    // Undoes the mirroring: at width 40, offset 0 reads column 39 and offset 39 reads column 0.
    if (mHorizontalMirror)
        h = bounds.GetWidth() - 1 - h;
    if (mVerticalMirror)
        v = bounds.GetHeight() - 1 - v;
    return mPicture.GetPixelAlphaValue(UUPointBase<>(int16_t(v), int16_t(h))) <= mMouseHitThreshold;
}

UUBoxBase<> MM2DPictureVisual::GetBounds() const {
    if (GetPicture().IsEmpty())
        return UUBoxBase<>();
    return UUBoxBase<>(mLocation, GetPicture().GetSize());
}

MM2DPictureButtonVisual::MM2DPictureButtonVisual(MMPicture const& up, MMPicture const& down,
                                                 UUPointBase<> const& location, int32_t layer)
    : MM2DPictureVisual(location, up, layer), mUpPicture(up), mDownPicture(down) {}

void MM2DPictureButtonVisual::SetUpPicture(MMPicture const& picture) {
    mUpPicture = picture;
    // In the other state the picture is only stored, and ChangeHighlightness shows it later.
    if (GetHighlightness() == cNormal)
        SetPicture(picture);
}

void MM2DPictureButtonVisual::SetDownPicture(MMPicture const& picture) {
    mDownPicture = picture;
    if (GetHighlightness() == cHighlighted)
        SetPicture(picture);
}

void MM2DPictureButtonVisual::ChangeHighlightness(Highlightness highlightness) {
    MMHighlightable::ChangeHighlightness(highlightness);
    SetPicture(highlightness == cHighlighted ? mDownPicture : mUpPicture);
}
