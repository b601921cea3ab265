// Size checks and allocation of decoded pixel blocks.
#include "ImagePixels.h"

#include <cstring>
#include <new>

// Guards and creates the blocks that decoded pixels live in. AllocateImagePixels empties its
// target, applies the size check and fills in the fields only once the memory is there, so a
// failure leaves an empty block. The sides are checked before they are multiplied, which keeps the
// product from overflowing.
bool ImageSizeAcceptable(int64_t width, int64_t height, uint64_t maxPixels) {
    if (width < 1 || height < 1 || width > cMaxImageSide || height > cMaxImageSide)
        return false;
    return maxPixels == 0 || uint64_t(width) * uint64_t(height) <= maxPixels;
}

bool AllocateImagePixels(ImagePixels* pixels, int64_t width, int64_t height, uint64_t maxPixels) {
    *pixels = ImagePixels();
    if (!ImageSizeAcceptable(width, height, maxPixels))
        return false;
    // Both sides are at most 32767, so the product fits in 32 bits and the bytes in 64.
    size_t rowBytes = size_t(width) * cImagePixelBytes;
    // The nothrow form turns a lack of memory into a false result.
    unsigned char* block = new (std::nothrow) unsigned char[rowBytes * size_t(height)];
    if (!block)
        return false;
    pixels->bytes.reset(block);
    pixels->width = int32_t(width);
    pixels->height = int32_t(height);
    pixels->rowBytes = rowBytes;
    return true;
}

void FillImagePixels(const ImagePixels& pixels, uint32_t rgb) {
    // Lowest byte first gives the blue, green, red order: 0x00102030 is stored as 0x30, 0x20,
    // 0x10, 0.
    unsigned char pixel[cImagePixelBytes] = {(unsigned char)(rgb), (unsigned char)(rgb >> 8),
                                             (unsigned char)(rgb >> 16), 0};
    for (int32_t v = 0; v < pixels.height; ++v) {
        unsigned char* row = pixels.Row(v);
        for (int32_t h = 0; h < pixels.width; ++h)
            std::memcpy(row + size_t(h) * cImagePixelBytes, pixel, cImagePixelBytes);
    }
}
