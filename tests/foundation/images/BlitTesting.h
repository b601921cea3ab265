// Test images for the blit tests: bitmaps over vectors of exactly their pixels (so that
// AddressSanitizer sees any read outside them), destinations with a border of known bytes
// around them, and one pixel read or written by its format's byte layout.
#pragma once

#include <cstdint>
#include <vector>

#include "UUBitmap.h"
#include "UUBitmapBlitRequest.h"
#include "UUPalette.h"

// An image over its own bytes; rows run bottom-up when asked (negative row bytes).
struct TestImage {
    TestImage(UUBitmapFormat format, UUOpacity opacity, UUBox const& box, bool bottomUp = false,
              int32_t borderPixels = 0)
        : border(borderPixels) {
        int32_t bytes = UUBytesPerPixelOf(format);
        int32_t width = box.GetWidth(), height = box.GetHeight();
        int32_t pitch = (width + 2 * border) * bytes;
        pixels.resize(size_t(pitch) * size_t(height + 2 * border));
        unsigned char* first = pixels.data() + size_t(border) * pitch + size_t(border) * bytes;
        int32_t rowBytes = pitch;
        if (bottomUp) {
            first += size_t(height - 1) * pitch;
            rowBytes = -pitch;
        }
        bitmap = UUBitmap(box, bytes, format, opacity, first, rowBytes);
    }

    uint32_t Get(int32_t h, int32_t v) const {
        const unsigned char* p = bitmap.GetPixelAddress(h, v);
        uint32_t value = 0;
        for (int32_t i = bitmap.GetBytesPerPixel() - 1; i >= 0; --i)
            value = (value << 8) | p[i];
        return value;
    }
    void Set(int32_t h, int32_t v, uint32_t value) const {
        unsigned char* p = bitmap.GetPixelAddress(h, v);
        for (int32_t i = 0; i < bitmap.GetBytesPerPixel(); ++i, value >>= 8)
            p[i] = (unsigned char)value;
    }

    int32_t border;
    std::vector<unsigned char> pixels;
    UUBitmap bitmap;
};
