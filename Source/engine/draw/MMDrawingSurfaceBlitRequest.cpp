// Blits into a renderer's clipped pixels.
#include "MMDrawingSurfaceBlitRequest.h"

#include "MM2DRenderer.h"

// Aims a bitmap blit at the pixels a renderer lends inside its clip box. Both Setup forms take
// that bitmap into mSurface before the base request sees it. Clearing mBlitFunction first keeps an
// earlier choice from outliving a failed Setup.
bool MMDrawingSurfaceBlitRequest::TakeSurface(MM2DRenderer* renderer) {
    mBlitFunction = nullptr;
    return renderer && renderer->FillInClippedBitmap(&mSurface);
}

bool MMDrawingSurfaceBlitRequest::Setup(MM2DRenderer* renderer, UUBox const& destination,
                                        UUImageDescription const* source, UUBox const& sourceBox) {
    if (!TakeSurface(renderer))
        return false;
    return UUBitmapBlitRequest::Setup(&mSurface, destination, source, sourceBox);
}

bool MMDrawingSurfaceBlitRequest::Setup(MM2DRenderer* renderer, UUBox const& destination,
                                        UUImageDescription const* source) {
    if (!TakeSurface(renderer))
        return false;
    return UUBitmapBlitRequest::Setup(&mSurface, destination, source);
}
