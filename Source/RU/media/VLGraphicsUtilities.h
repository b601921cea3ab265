// VLGraphicsUtilities: fitting a picture's box into a frame, keeping its aspect ratio and
// centring it.
#pragma once

#include "UUGeometry.h"

class VLGraphicsUtilities {
public:
    // The source's size fitted into the frame and centred in it; a source that fits keeps
    // its size when keepSizeWhenItFits, else it is enlarged. The source must have an area.
    static UUBoxBase<> GetNewCenteredBounds(UUBoxBase<> source, UUBoxBase<> frame,
                                            bool keepSizeWhenItFits);
};
