// MMPictureRasterizer: draws a picture of a collection into a renderer by blitting its
// locked pixels through its own palette or a colour map given.
#pragma once

#include "MMPicture.h"

class MM2DRenderer;

class MMPictureRasterizer {
public:
    // The source box is in the picture's coordinates, reversed to mirror; the destination
    // in the renderer's. Translation applies to 8-bit pictures; a null colour map means the
    // picture's own palette. An empty picture, or one that cannot be locked, draws nothing.
    static void Draw(MM2DRenderer* renderer, MMPicture const& picture, UUBox const& sourceBox,
                     UUBox const& destination, unsigned char const* translation,
                     UUPalette const* colorMap);
};
