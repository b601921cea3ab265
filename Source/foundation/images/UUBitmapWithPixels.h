// UUBitmapWithPixels, a bitmap that owns its pixel block; Create makes one of a box's size
// with rows on 32-bit boundaries and the first row on a 32-byte boundary.
#pragma once

#include <cstdint>

#include "UUBitmap.h"
#include "UUOwned.h"

class ALAllocator;

class UUBitmapWithPixels : public UUBitmap {
public:
    // Row bytes become bytesPerPixel × width rounded up to whole 32-bit words; the bitmap
    // takes ownership of allocation (null for none), in which pixels lies.
    UUBitmapWithPixels(UUBox const& box, int32_t bytesPerPixel, UUBitmapFormat format,
                       UUOpacity opacity, unsigned char* pixels, unsigned char* allocation);
    ~UUBitmapWithPixels() override;
    UUBitmapWithPixels(UUBitmapWithPixels const&) = delete;
    UUBitmapWithPixels& operator=(UUBitmapWithPixels const&) = delete;

    // Empty when the box is empty or inverted, when its pixel count does not fit in memory
    // or when the block cannot be had. The new pixels are not cleared.
    static UUOwned<UUBitmapWithPixels> Create(UUBox const& box, UUBitmapFormat format,
                                              UUOpacity opacity, ALAllocator* allocator);

    unsigned char* GetAllocation() const { return mAllocation; }

private:
    unsigned char* mAllocation; // owned
};
