/*
 * Checks bitmap contexts, their clips, PNG files and graphics worlds on pictures of a few pixels,
 * small enough to compare as a whole. Each context draws straight into a pixel array owned by the
 * test, so results are read from that array without a further call. Pixels are 32-bit values with
 * red, green and blue in the lower three bytes.
 */
#include "Quartz2D.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"

TEST(Quartz2D, RefusesContextsOverNoPixelsOrTooShortRows) {
    uint32_t pixels[16];
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 4, 4, 16), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(pixels, 0, 4, 16), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(pixels, 4, -1, 16), nullptr);
    // Four pixels of 4 bytes need rows of 16 bytes. 12 is too short, and 18 is long enough but no
    // whole number of pixels.
    EXPECT_EQ(CGBitmapContextCreate(pixels, 4, 4, 12), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(pixels, 4, 4, 18), nullptr);
}

TEST(Quartz2D, ANewContextCountsRowsUpwardsFromTheBottomAndDrawsOpaque) {
    const int32_t width = 4, height = 3;
    std::vector<uint32_t> pixels(size_t(width * height), 0xAA000000u);
    CGContextRef context = CGBitmapContextCreate(pixels.data(), width, height, width * 4);
    ASSERT_NE(context, nullptr);
    // The alpha of 0.25 must have no effect: the fill comes out as full red with a top byte of 0,
    // not blended.
    CGContextSetRGBFillColor(context, 1, 0, 0, 0.25);
    CGContextFillRect(context, {1, 0, 2, 1}); // the bottom row, columns 1 and 2
    std::vector<uint32_t> expected(size_t(width * height), 0xAA000000u);
    // The array starts with the top row, so the bottom row is row 2 and its column 1 is 2 * 4 + 1
    // = 9.
    expected[9] = expected[10] = 0x00FF0000u;
    EXPECT_EQ(pixels, expected);
    CGContextRelease(context);
}

TEST(Quartz2D, ClipsLastUntilRestoredOrReset) {
    const int32_t width = 6, height = 1;
    std::vector<uint32_t> pixels(size_t(width), 0);
    CGContextRef context = CGBitmapContextCreate(pixels.data(), width, height, width * 4);
    CGContextSetRGBFillColor(context, 0, 1, 0, 1);
    CGContextSaveGState(context);
    CGContextClipToRect(context, {0, 0, 2, 1});
    CGContextFillRect(context, {0, 0, 6, 1});
    CGContextRestoreGState(context);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF00, 0xFF00, 0, 0, 0, 0}));
    // If the reset did nothing, this clip and the next would have no column in common and nothing
    // would be drawn. Pixel 3 turning blue proves the reset.
    CGContextClipToRect(context, {4, 0, 2, 1});
    CGContextResetClip(context);
    CGContextClipToRect(context, {3, 0, 1, 1});
    CGContextSetRGBFillColor(context, 0, 0, 1, 1);
    CGContextFillRect(context, {0, 0, 6, 1});
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF00, 0xFF00, 0, 0xFF, 0, 0}));
    CGContextRelease(context);
}

TEST(Quartz2D, WrittenPNGReadsBackAsTheSamePixels) {
    TemporaryFolder folder;
    std::string path = folder.Path() + "/pixels.png";
    const int32_t width = 3, height = 2;
    // The colours differ in each channel, so swapped channels or rows would show.
    std::vector<uint32_t> pixels = {0x00112233, 0x00FFFFFF, 0, 0x00800000, 0x00008000, 0x00000080};
    CGContextRef context = CGBitmapContextCreate(pixels.data(), width, height, width * 4);
    ASSERT_TRUE(CGBitmapContextWritePNG(context, path.c_str()));
    std::vector<uint32_t> read(6, 0xDEAD);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(CGImageReadPNG(path.c_str(), read.data(), 6, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(read, pixels);
    // The capacity counts pixels: 3 * 2 needs 6.
    EXPECT_FALSE(CGImageReadPNG(path.c_str(), read.data(), 5, &w, &h)) << "too small a buffer";
    EXPECT_FALSE(CGBitmapContextWritePNG(context, (folder.Path() + "/no/such/x.png").c_str()));
    CGContextRelease(context);

    std::string garbage = folder.Path() + "/garbage.png";
    std::FILE* file = std::fopen(garbage.c_str(), "wb");
    std::fputs("not a picture at all", file);
    std::fclose(file);
    EXPECT_FALSE(CGImageReadPNG(garbage.c_str(), read.data(), 6, &w, &h));
    EXPECT_FALSE(CGImageReadPNG((folder.Path() + "/missing.png").c_str(), read.data(), 6, &w, &h));
}

TEST(Quartz2D, GraphicsWorldsDescribeBGRAPixelsOnly) {
    uint32_t pixels[4];
    Rect bounds{0, 0, 2, 2};
    GWorldPtr world = nullptr;
    ASSERT_EQ(QTNewGWorldFromPtr(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr,
                                 kNativeEndianPixMap, pixels, 8),
              noErr);
    EXPECT_EQ(world->baseAddress, pixels);
    EXPECT_EQ(world->rowBytes, 8);
    DisposeGWorld(world);
    EXPECT_EQ(QTNewGWorldFromPtr(&world, 0x52474241, &bounds, nullptr, nullptr, 0, pixels, 8),
              paramErr);
    // The variable still held the disposed world, so null shows that a refusal clears it.
    EXPECT_EQ(world, nullptr);
    // The order is top, left, bottom, right: this one is 2 wide and 0 high.
    Rect empty{0, 0, 0, 2};
    EXPECT_EQ(
        QTNewGWorldFromPtr(&world, k32BGRAPixelFormat, &empty, nullptr, nullptr, 0, pixels, 8),
        paramErr);
}
