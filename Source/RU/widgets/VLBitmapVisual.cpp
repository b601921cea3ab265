// The bitmap visual's bitmap, hit test and drawing.
#include "VLBitmapVisual.h"

#include "MMDrawingSurfaceBlitRequest.h"

// Keeps one bitmap and stretches no logic beyond it: drawing needs a bitmap and a successful blit
// setup.
void VLBitmapVisual::SetBitmap(UUOwned<UUBitmapWithPixels> bitmap) {
    Invalidate();
    mBitmap = bitmap;
    Invalidate();
}

bool VLBitmapVisual::IsOn(UUPointBase<> point) const {
    UUBoxBase<> box = GetBounds();
    // With left 10 and right 20, h 10 and 19 hit and 20 misses.
    return box.top <= point.v && point.v < box.bottom && box.left <= point.h && point.h < box.right;
}

void VLBitmapVisual::DoDraw(MM2DRenderer* renderer) const {
    if (!mBitmap)
        return;
    MMDrawingSurfaceBlitRequest request;
    if (request.Setup(renderer, GetBounds(), mBitmap.Get(), mBitmap->GetBox()))
        request.Draw();
}
