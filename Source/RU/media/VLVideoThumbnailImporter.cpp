// Movie thumbnails: until the movie classes are here, no file gives a frame.
#include "VLVideoThumbnailImporter.h"

UUOwned<UUBitmapWithPixels>
VLVideoThumbnailImporter::ImportMOVThumbNail(const UUDirectory&, const UUFileSystemString<256>&) {
    return UUOwned<UUBitmapWithPixels>();
}
