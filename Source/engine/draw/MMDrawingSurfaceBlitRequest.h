// MMDrawingSurfaceBlitRequest: a bitmap blit request into the part of a renderer's pixels
// that lies inside its clip box.
#pragma once

#include "UUBitmapBlitRequest.h"

class MM2DRenderer;

class MMDrawingSurfaceBlitRequest : public UUBitmapBlitRequest {
public:
    // False, with no blit chosen, when the renderer lends no pixels inside its clip box or
    // the base request refuses the boxes.
    bool Setup(MM2DRenderer* renderer, UUBox const& destination, UUImageDescription const* source,
               UUBox const& sourceBox);
    bool Setup(MM2DRenderer* renderer, UUBox const& destination, UUImageDescription const* source);

private:
    bool TakeSurface(MM2DRenderer* renderer);

    UUBitmap mSurface;
};
