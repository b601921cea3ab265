// Still pictures read from and written to the capture folders: JPEG and PICT files through
// the platform's image service, whose readers find the format from the content, and the
// reduced reading that thumbnails use.
#pragma once

#include <cstdint>

#include "UUBitmap.h"
#include "UUBitmapWithPixels.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUOwned.h"

class VLImportExportUtilities {
public:
    // Read by the snapshot states after a failed export; no operation here sets it.
    static int32_t mErrorCode;

    VLImportExportUtilities() = delete;

    // Both read the first image of the file, JPEG or PICT whatever the call's name, into a
    // new opaque XRGB bitmap; false, picture untouched, for a file that cannot be read, a
    // damaged or truncated picture, or a side longer than 32767 pixels.
    static bool ImportJPEG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                           UUOwned<UUBitmapWithPixels>& picture);
    static bool ImportPICT(const UUDirectory& folder, const UUFileSystemString<256>& name,
                           UUOwned<UUBitmapWithPixels>& picture);

    // Reads the picture for a thumbnail of thumbnailSize (height, width): a JPEG decoded at
    // the smallest reduced scale that still covers the box the picture is drawn into
    // (VLGraphicsUtilities::GetNewCenteredBounds of its size in the thumbnail, keeping a
    // picture that fits), never at full size unless it needs it; a PICT whole. bounds
    // receives the picture's full box. Fails as ImportJPEG.
    static bool ImportThumbnailPicture(const UUDirectory& folder,
                                       const UUFileSystemString<256>& name,
                                       const UUDeltaBase<>& thumbnailSize,
                                       UUOwned<UUBitmapWithPixels>& picture, UUBox* bounds);

    // Write a 32-bit XRGB bitmap as a JPEG or PICT file, creating or replacing it; false for
    // any failure (the file may then be partly written).
    static bool ExportJPEG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                           const UUBitmap& picture);
    static bool ExportPICT(const UUDirectory& folder, const UUFileSystemString<256>& name,
                           const UUBitmap& picture);
};
