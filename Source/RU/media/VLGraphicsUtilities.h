// Geometry shared by the thumbnails, the still viewer and the full-screen preview: a
// picture's box fitted and centred in a frame, and the main display's size.
#pragma once

#include "UUGeometry.h"

class VLGraphicsUtilities {
public:
    VLGraphicsUtilities() = delete;

    // A box of the source's aspect ratio fitted into the frame and centred in it: a source
    // larger than the frame is reduced; a smaller one is kept at its size when
    // keepSizeWhenItFits, else enlarged. Sizes are worked out in single precision and cut
    // toward zero; a source without width or height gives an empty box at the frame's
    // centre.
    static UUBoxBase<> GetNewCenteredBounds(UUBoxBase<> source, UUBoxBase<> frame,
                                            bool keepSizeWhenItFits);
};

class VLDisplayModeUtilities {
public:
    VLDisplayModeUtilities() = delete;

    // The height and width of the main display's bounds.
    static UUDeltaBase<> GetScreenResolution();
};
