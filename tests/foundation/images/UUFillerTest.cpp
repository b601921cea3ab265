// Filling a box of an RGBX bitmap with one XRGB colour.
#include "UUFiller.h"

#include <gtest/gtest.h>

#include "BlitTesting.h"

namespace {

using RGBXFiller = UUFiller<UUCopyMethodOpaque<UUPixelFormat_XRGB, UUPixelFormat_RGBX>>;

TEST(UUFiller, WritesTheColourAsRgbxIntoEveryPixelOfTheBoxOnly) {
    // The bitmap starts at row 10, column 20, so an address that forgot to subtract the origin
    // would miss the pixels.
    TestImage image(cFormatRGBX, cOpaque, UUBox(10, 20, 14, 25));
    std::fill(image.pixels.begin(), image.pixels.end(), 0x11);
    RGBXFiller().Fill({0x00336699}, image.bitmap, UUBox(11, 21, 13, 24));
    for (int32_t v = 10; v < 14; ++v)
        for (int32_t h = 20; h < 25; ++h) {
            bool inside = v >= 11 && v < 13 && h >= 21 && h < 24;
            // GetPixelAddress takes h before v, while the boxes list v first. The bytes lie low
            // byte first, so 0x336699FF reads FF, 99, 66, 33.
            const unsigned char* p = image.bitmap.GetPixelAddress(h, v);
            if (inside) {
                EXPECT_EQ(255, p[0]);
                EXPECT_EQ(0x99, p[1]);
                EXPECT_EQ(0x66, p[2]);
                EXPECT_EQ(0x33, p[3]);
            } else {
                EXPECT_EQ(0x11111111u, image.Get(h, v));
            }
        }
}

TEST(UUFiller, ABoxWithoutRowsOrColumnsWritesNothing) {
    TestImage image(cFormatRGBX, cOpaque, UUBox(0, 0, 2, 2));
    std::fill(image.pixels.begin(), image.pixels.end(), 0x11);
    RGBXFiller filler;
    // The first box has no rows and the second no columns; the first call also passes the copy
    // method explicitly. A pixel written by mistake would show, because neither black nor full
    // opacity contains the byte 0x11.
    filler.Fill({0}, image.bitmap, UUBox(1, 0, 1, 2),
                UUCopyMethodOpaque<UUPixelFormat_XRGB, UUPixelFormat_RGBX>());
    filler.Fill({0}, image.bitmap, UUBox(0, 1, 2, 1));
    for (unsigned char byte : image.pixels)
        EXPECT_EQ(0x11, byte);
}

} // namespace
