// UUBitmapBlitRequest, the blit request into a bitmap: Setup clips the destination box,
// maps destination pixels to source positions in fixed point and chooses the blitter;
// Draw runs it.
#pragma once

#include "UUBlitRequest.h"

class UUBitmapBlitRequest : public UUBlitRequest {
public:
    // True when a blitter was chosen. sourceBox lies inside the source's box and is not
    // empty in either direction; a box given reversed (left > right, top > bottom) is
    // mirrored in that direction. destinationBox may reach beyond the destination.
    bool Setup(UUBitmap const* destination, UUBox const& destinationBox,
               UUImageDescription const* source, UUBox const& sourceBox);
    // The whole of the source.
    bool Setup(UUBitmap const* destination, UUBox const& destinationBox,
               UUImageDescription const* source);

    // False, drawing nothing, when no blitter is chosen or a colour map or translation
    // table it needs is missing.
    bool Draw() override;
};
