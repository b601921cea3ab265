// The thumbnail picture of a movie file: its frame at time 0.
#pragma once

#include "UUBitmapWithPixels.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUOwned.h"

class VLVideoThumbnailImporter {
public:
    VLVideoThumbnailImporter() = delete;

    // The frame at movie time 0 of the movie file, "mov" and "avi" alike, as a new bitmap;
    // empty when the file is not a movie that opens and plays. The movie is closed again
    // before returning.
    static UUOwned<UUBitmapWithPixels> ImportMOVThumbNail(const UUDirectory& folder,
                                                          const UUFileSystemString<256>& name);
};
