// Camera frames of a white square in the middle of a black picture, and the measure of the
// square in a decoded picture: a picture scaled without keeping its shape shows a rectangle.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "JpegCodec.h"

// A white square of a quarter of the height, in the middle of a black picture, as a JPEG.
inline void DrawSquare(uint32_t width, uint32_t height, uint32_t, std::vector<uint8_t>& jpeg) {
    jpeg.clear();
    ImagePixels pixels;
    if (!AllocateImagePixels(&pixels, width, height, 0))
        return;
    FillImagePixels(pixels, 0);
    int32_t side = int32_t(height / 4);
    for (int32_t v = int32_t(height) / 2 - side / 2; v < int32_t(height) / 2 + side / 2; ++v)
        for (int32_t h = int32_t(width) / 2 - side / 2; h < int32_t(width) / 2 + side / 2; ++h)
            std::memset(pixels.Pixel(h, v), 255, 4);
    EncodedImage encoded;
    if (EncodeJpeg(pixels, &encoded))
        jpeg.assign(encoded.bytes.get(), encoded.bytes.get() + encoded.size);
}

// How many pixels of the row (across) or column through the middle of 32-bit pixels (rows
// of rowBytes) are light.
inline int LightRun(const uint8_t* pixels, size_t rowBytes, uint32_t width, uint32_t height,
                    bool across) {
    int count = 0;
    uint32_t length = across ? width : height;
    for (uint32_t i = 0; i < length; ++i) {
        size_t h = across ? i : width / 2, v = across ? height / 2 : i;
        count += pixels[v * rowBytes + h * 4 + 1] > 128;
    }
    return count;
}
