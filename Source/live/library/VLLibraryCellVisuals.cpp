// Drawing of the thumbnail, the selection frame and the clipped name label.
#include "VLLibraryCellVisuals.h"

#include "MM2DRenderer.h"
#include "MMDrawingSurfaceBlitRequest.h"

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

void VLFrameVisual::DoDraw(MM2DRenderer* renderer) const {
    UUBoxBase<> box = GetBounds();
    if (!box.HasArea())
        return;
    renderer->DrawFrame(box, mColour, 1);
    UUBoxBase<> inner(int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1),
                      int16_t(box.right - 1));
    if (inner.HasArea())
        renderer->DrawFrame(inner, mColour, 1);
}

void VLClippedTextVisual::DoDraw(MM2DRenderer* renderer) const {
    if (!mClipBox.HasArea())
        return;
    UUBoxBase<> previous = renderer->GetClipping();
    UUBoxBase<> clip = mClipBox;
    clip.Clip(previous);
    if (!clip.HasArea())
        return;
    renderer->SetClipping(clip);
    MM2DPointTextVisual::DoDraw(renderer);
    renderer->SetClipping(previous);
}
