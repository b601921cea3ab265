// The blitter family's own numbers: blending, the bilinear weights and sample positions,
// nearest-pixel sampling, translation, colour-map transparency and mirroring, each drawn
// through a request into a small bitmap.
#include "UUBlitScalar.h"

#include <random>

#include <gtest/gtest.h>

#include "BlitTesting.h"

namespace {

// A one-row source drawn into a one-row destination.
struct RowBlit {
    // Both boxes are one row high and start at column 0. The destination is marked opaque for
    // every test, so the tests vary the source's opacity, the two formats and the two widths.
    RowBlit(UUBitmapFormat sourceFormat, UUOpacity opacity, int32_t sourceWidth,
            UUBitmapFormat destinationFormat, int32_t destinationWidth)
        : source(sourceFormat, opacity, UUBox(0, 0, 1, int16_t(sourceWidth))),
          destination(destinationFormat, cOpaque, UUBox(0, 0, 1, int16_t(destinationWidth))) {}

    // The colour map is handed over here, so a test may fill palette up to the moment it calls
    // Draw. Setup has to accept the bitmaps and boxes before the request draws; if it refuses, the
    // result is false and Draw is not reached. A source box of another width than the destination
    // scales the row, and one with left and right exchanged mirrors it.
    bool Draw(UUBox const& sourceBox) {
        request.SetColorMap(&palette);
        return request.Setup(&destination.bitmap, destination.bitmap.GetBox(), &source.bitmap,
                             sourceBox) &&
               request.Draw();
    }
    bool Draw() { return Draw(source.bitmap.GetBox()); }

    TestImage source;
    TestImage destination;
    UUPalette palette;
    UUBitmapBlitRequest request;
};

// The shift binds tighter than the mask, so this is (xrgb >> 16) & 255 and drops the transparency
// byte above red.
uint32_t Red(uint32_t xrgb) {
    return xrgb >> 16 & 255;
}

TEST(UUBlitScalar, BlendsByTheSourcesTransparency) {
    RowBlit blit(cFormatXRGB, cAlpha, 3, cFormatXRGB, 3);
    blit.source.Set(0, 0, 0x80C80000); // red 200, T 128
    blit.source.Set(1, 0, 0xFF123456); // invisible
    blit.source.Set(2, 0, 0x00123456); // opaque
    for (int32_t h = 0; h < 3; ++h)
        blit.destination.Set(h, 0, 0x77640000); // red 100
    ASSERT_TRUE(blit.Draw());
    // The blended pixel comes out with T 0, not with the destination's 0x77. The invisible pixel
    // beside it leaves the whole destination value alone, top byte included.
    EXPECT_EQ(0x00960000u, blit.destination.Get(0, 0)); // d(200 × 127 + 100 × 128 + 128) = 150
    EXPECT_EQ(0x77640000u, blit.destination.Get(1, 0));
    EXPECT_EQ(0x00123456u, blit.destination.Get(2, 0));
}

TEST(UUBlitScalar, AnOpaqueSourcePixelWritesFullOpacityIntoRgbx) {
    RowBlit blit(cFormatXRGB, cAlpha, 1, cFormatRGBX, 1);
    blit.source.Set(0, 0, 0x00336699);
    blit.destination.Set(0, 0, 0);
    ASSERT_TRUE(blit.Draw());
    // The low byte of RGBX holds opacity, 255 − T, so T 0 becomes 0xFF.
    EXPECT_EQ(0x336699FFu, blit.destination.Get(0, 0));
}

TEST(UUBlitScalar, ConvertsIntoSixteenBits) {
    RowBlit blit(cFormatXRGB, cOpaque, 1, cFormat16Bit, 1);
    blit.source.Set(0, 0, 0x00FF8000);
    ASSERT_TRUE(blit.Draw());
    // Red 255 becomes the full 31 of five bits. Green 128 becomes 32 of six bits, since 128 × 63 /
    // 255 is 31.6.
    EXPECT_EQ(uint32_t(31 << 11 | 32 << 5), blit.destination.Get(0, 0));
}

TEST(UUBlitScalar, BilinearWeightsAndFilter) {
    // Fractions count in 1/16384 of a pixel, and the four weights add up to 16384. Half a pixel
    // sideways with no vertical part splits the weight evenly over the upper two samples.
    UUBilinearWeights half(8192, 0);
    EXPECT_EQ(8192u, half.w00);
    EXPECT_EQ(8192u, half.w01);
    EXPECT_EQ(0u, half.w10);
    EXPECT_EQ(0u, half.w11);
    UUBilinearSamples samples{{0}, {0xFFFFFFFF}, {0}, {0xFFFFFFFF}};
    // Each byte is 255 × 8192 / 16384 = 127.5, which rounds up to 0x80.
    EXPECT_EQ(0x80808080u, UUFilterBilinear(samples, half).value);
    UUBilinearWeights centre(8192, 8192);
    // Each weight is 8192 × 8192 / 16384 = 4096.
    EXPECT_EQ(4096u, centre.w00);
    EXPECT_EQ(4096u, centre.w01);
    EXPECT_EQ(4096u, centre.w10);
    EXPECT_EQ(4096u, centre.w11);
}

TEST(UUBlitScalar, TheFilterGivesThePortableSumsForAnySamplesAndFractions) {
    // The fixed seed makes a failing trial come back on the next run.
    std::mt19937 random(3);
    for (int32_t trial = 0; trial < 20000; ++trial) {
        UUBilinearSamples p{
            {uint32_t(random())}, {uint32_t(random())}, {uint32_t(random())}, {uint32_t(random())}};
        uint32_t fx = random() % 16384, fy = random() % 16384;
        // Trials 0 to 3 take the corners (0, 0), (16383, 0), (0, 16383) and (16383, 16383). The
        // comma keeps both assignments under the one condition.
        if (trial < 4) // the extreme weights
            fx = trial & 1 ? 16383 : 0, fy = trial & 2 ? 16383 : 0;
        UUBilinearWeights w(fx, fy);
        ASSERT_EQ(UUFilterBilinearPortable(p, w).value, UUFilterBilinear(p, w).value)
            << "fx " << fx << " fy " << fy;
    }
}

TEST(UUBlitScalar, ScalingUpSamplesHalfPixelsAndRepeatsTheLastColumn) {
    RowBlit blit(cFormatXRGB, cOpaque, 4, cFormatXRGB, 7);
    for (int32_t h = 0; h < 4; ++h)
        blit.source.Set(h, 0, uint32_t(h * 64));
    ASSERT_TRUE(blit.Draw());
    // Three gaps between source columns are spread over six gaps between destination columns: 3 ×
    // 16384 / 6 = 8192. Column 3 therefore lies at 1.5 and gets (64 + 128) / 2 = 96. Column 6 lies
    // exactly on the last source column, which has no right neighbour to mix with.
    EXPECT_EQ(8192, blit.request.GetStepH());
    const uint32_t expected[7] = {0, 32, 64, 96, 128, 160, 192};
    for (int32_t h = 0; h < 7; ++h)
        EXPECT_EQ(expected[h], blit.destination.Get(h, 0)) << "column " << h;
}

TEST(UUBlitScalar, PointSamplingTakesTheNearestColumns) {
    RowBlit blit(cFormat8Bit, cOpaque, 4, cFormat8Bit, 2);
    for (int32_t h = 0; h < 4; ++h)
        blit.source.Set(h, 0, uint32_t(10 + h));
    ASSERT_TRUE(blit.Draw());
    // One destination gap spans all three source gaps, 3 × 16384 = 49152, so the second pixel
    // takes source column 3. Indexes are picked and not mixed, because an average of two indexes
    // names an unrelated colour.
    EXPECT_EQ(49152, blit.request.GetStepH());
    EXPECT_EQ(10u, blit.destination.Get(0, 0));
    EXPECT_EQ(13u, blit.destination.Get(1, 0));
}

TEST(UUBlitScalar, TransparentTranslationSkipsIndexZero) {
    RowBlit blit(cFormat8Bit, cTransparent, 2, cFormat8Bit, 2);
    unsigned char translation[256] = {};
    // Index 0 gets a visible translation on purpose. The test for transparency looks at the source
    // index, so this 7 must never reach the destination.
    translation[0] = 7;
    translation[5] = 9;
    blit.request.SetTranslation(translation);
    blit.source.Set(0, 0, 5);
    blit.source.Set(1, 0, 0);
    blit.destination.Set(0, 0, 1);
    blit.destination.Set(1, 0, 1);
    ASSERT_TRUE(blit.Draw());
    EXPECT_EQ(9u, blit.destination.Get(0, 0));
    EXPECT_EQ(1u, blit.destination.Get(1, 0));
}

TEST(UUBlitScalar, AnInvisibleColourMapEntryIsOpaqueUnscaledButNotScaled) {
    // Equal widths take the unscaled path and 2 to 3 the scaled one; the colour-map entry is the
    // same for both.
    RowBlit unscaled(cFormat8Bit, cOpaque, 2, cFormatRGBX, 2);
    RowBlit scaled(cFormat8Bit, cOpaque, 2, cFormatRGBX, 3);
    for (RowBlit* blit : {&unscaled, &scaled}) {
        blit->palette[3] = {0xFF102030};
        blit->source.Set(0, 0, 3);
        blit->source.Set(1, 0, 3);
        ASSERT_TRUE(blit->Draw());
    }
    // Unscaled, the entry's T 255 is ignored and full opacity is written. Scaled, the T is carried
    // through, so the opacity byte is 255 − 255 = 0.
    EXPECT_EQ(0x102030FFu, unscaled.destination.Get(0, 0));
    EXPECT_EQ(0x10203000u, scaled.destination.Get(0, 0));
}

TEST(UUBlitScalar, TheHandWrittenXrgbMemberKeepsTheEntrysTransparency) {
    RowBlit blit(cFormat8Bit, cOpaque, 1, cFormatXRGB, 1);
    blit.palette[3] = {0x80102030};
    blit.source.Set(0, 0, 3);
    ASSERT_TRUE(blit.Draw());
    // The entry arrives unchanged with T 0x80, although the source is declared opaque.
    EXPECT_EQ(0x80102030u, blit.destination.Get(0, 0));
}

TEST(UUBlitScalar, FilteredAlphaLeavesPixelsOfInvisibleSamplesAlone) {
    RowBlit blit(cFormatXRGB, cTransparent, 2, cFormatXRGB, 3);
    blit.source.Set(0, 0, 0xFF000000);
    blit.source.Set(1, 0, 0xFF000000);
    for (int32_t h = 0; h < 3; ++h)
        blit.destination.Set(h, 0, 0x12345678);
    ASSERT_TRUE(blit.Draw());
    for (int32_t h = 0; h < 3; ++h)
        EXPECT_EQ(0x12345678u, blit.destination.Get(h, 0));
}

TEST(UUBlitScalar, FilteredAlphaPutsInvisibleSamplesOverTheDestination) {
    // Column 1 lies halfway between an opaque red 200 and an invisible sample, which takes
    // the destination's red 100.
    RowBlit blit(cFormatXRGB, cTransparent, 2, cFormatXRGB, 3);
    blit.source.Set(0, 0, 0x00C80000);
    blit.source.Set(1, 0, 0xFF000000);
    for (int32_t h = 0; h < 3; ++h)
        blit.destination.Set(h, 0, 0x99640000);
    ASSERT_TRUE(blit.Draw());
    // Column 0 lies on the opaque sample alone. Column 1 is (200 + 100) / 2 = 150, or 0x96, and is
    // written with T 0. Column 2 lies on the invisible sample alone, so the destination keeps even
    // its top byte.
    EXPECT_EQ(0x00C80000u, blit.destination.Get(0, 0));
    EXPECT_EQ(0x00960000u, blit.destination.Get(1, 0));
    EXPECT_EQ(0x99640000u, blit.destination.Get(2, 0));
}

TEST(UUBlitScalar, MirroredBlitsReverseTheRow) {
    RowBlit indexed(cFormat8Bit, cOpaque, 5, cFormat8Bit, 5);
    RowBlit filtered(cFormatXRGB, cOpaque, 5, cFormatXRGB, 5);
    for (int32_t h = 0; h < 5; ++h) {
        indexed.source.Set(h, 0, uint32_t(h + 1));
        // The filter works on components, so the column number goes into the red byte, where Red
        // finds it again.
        filtered.source.Set(h, 0, uint32_t(h + 1) << 16);
    }
    // Left 5 and right 0 run the source from its last column to its first. The widths are equal,
    // so filtered positions fall on whole pixels and the values stay exact.
    ASSERT_TRUE(indexed.Draw(UUBox(0, 5, 1, 0)));
    ASSERT_TRUE(filtered.Draw(UUBox(0, 5, 1, 0)));
    for (int32_t h = 0; h < 5; ++h) {
        EXPECT_EQ(uint32_t(5 - h), indexed.destination.Get(h, 0));
        EXPECT_EQ(uint32_t(5 - h), Red(filtered.destination.Get(h, 0)));
    }
}

} // namespace
