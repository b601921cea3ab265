// Drawing of the thumbnail, the selection frame and the clipped name label.
#include "VLLibraryCellVisuals.h"

#include <algorithm>

#include "MM2DRenderer.h"
#include "MMDrawingSurfaceBlitRequest.h"

// Draws the parts of a library cell through the engine's renderer: a scaled blit for the
// thumbnail, filled rectangles for the frame and clipped text for the label. A draw method with
// nothing to show, for want of a bitmap or an area, returns before touching the renderer. The
// thumbnail keeps only a pointer to its bitmap, so the bitmap must stay alive while it is set
// here, and null shows nothing.
void VLThumbnailVisual::SetBitmap(const UUBitmap* bitmap) {
    mBitmap = bitmap;
    Invalidate();
}

void VLThumbnailVisual::DoDraw(MM2DRenderer* renderer) const {
    if (!mBitmap)
        return;
    MMDrawingSurfaceBlitRequest request;
    if (request.Setup(renderer, GetBounds(), mBitmap, mBitmap->GetBox()))
        request.Draw();
}

namespace {

UUBoxBase<> Shrunk(const UUBoxBase<>& box) {
    return UUBoxBase<>(int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1),
                       int16_t(box.right - 1));
}

// A one-pixel ring along the inside of the box, as four rectangles, so that it covers
// whole pixels whatever the renderer's strokes do.
void DrawRing(MM2DRenderer* renderer, const UUBoxBase<>& box, UUPixelFormat_XRGB colour) {
    UUBoxBase<> inner = Shrunk(box);
    renderer->DrawRectangle(UUBoxBase<>(box.top, box.left, inner.top, box.right), colour);
    // The sides run between the top and bottom rows, so no pixel is filled twice. A box 4 high has
    // inner rows 1 to 3, which leaves side strips of 2; a box 2 high has none, and its second row
    // is filled whole below.
    if (inner.bottom > inner.top) {
        renderer->DrawRectangle(UUBoxBase<>(inner.bottom, box.left, box.bottom, box.right), colour);
        renderer->DrawRectangle(UUBoxBase<>(inner.top, box.left, inner.bottom, inner.left), colour);
        // In a box one pixel wide inner.right falls left of inner.left; the maximum then equals
        // box.right and the right strip is skipped.
        int16_t rightFrom = std::max(inner.left, inner.right);
        if (rightFrom < box.right)
            renderer->DrawRectangle(UUBoxBase<>(inner.top, rightFrom, inner.bottom, box.right),
                                    colour);
    } else if (box.bottom > inner.top) {
        renderer->DrawRectangle(UUBoxBase<>(inner.top, box.left, box.bottom, box.right), colour);
    }
}

} // namespace

void VLFrameVisual::DoDraw(MM2DRenderer* renderer) const {
    UUBoxBase<> box = GetBounds();
    if (!box.HasArea())
        return;
    DrawRing(renderer, box, mColour);
    UUBoxBase<> inner = Shrunk(box);
    if (inner.HasArea())
        DrawRing(renderer, inner, mColour);
}

void VLClippedTextVisual::DoDraw(MM2DRenderer* renderer) const {
    if (!mClipBox.HasArea())
        return;
    UUBoxBase<> previous = renderer->GetClipping();
    UUBoxBase<> clip = mClipBox;
    // Intersecting with the clip already in force keeps the label from drawing outside the area
    // the caller allowed.
    clip.Clip(previous);
    if (!clip.HasArea())
        return;
    renderer->SetClipping(clip);
    MM2DPointTextVisual::DoDraw(renderer);
    renderer->SetClipping(previous);
}
