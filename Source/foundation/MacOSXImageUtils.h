// Still pictures read from and written to files through the platform's image sources and
// destinations, converted to and from the system's 32-bit XRGB bitmaps.
#pragma once

#include "ImageIO.h"
#include "UUBitmapWithPixels.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUOwned.h"

class MacOSXImageUtils {
public:
    MacOSXImageUtils() = delete;

    // Reads the first image of the file, whatever its name says, into a new opaque XRGB
    // bitmap of box (0, 0, height, width). On failure (no path, no image, damaged data, a
    // side over 32767 pixels, too little memory) bitmap keeps what it held.
    static bool ImportImageWithCG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                  UUOwned<UUBitmapWithPixels>& bitmap);
    // Writes a 32-bit XRGB bitmap as one image of type (kUTTypeJPEG or kUTTypePICT), creating
    // or replacing the file; the transparency byte is not written. Rows are taken at the
    // bitmap's row bytes, which may be negative. False for other formats or any failure.
    static bool ExportImageWithCG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                  const UUBitmap& bitmap, const char* type);
    // An opaque XRGB bitmap with the image's pixels; empty for a null image, a layout other
    // than 8-bit components in 32-bit pixels, or too little memory.
    static UUOwned<UUBitmapWithPixels> CreateBitmapFromCGImage(CGImageRef image);
};

// Prints the name and the image's size, components, row bytes, pixel size and alpha
// layout to standard output, each on its own line, then an empty line.
void PrintImageInfo(const UUFileSystemString<256>& name, CGImageRef image);
