// Pictures drawn into renderers: through their own palette or a colour map given, run-
// encoded, mirrored, clipped, and into an 8-bit surface through a translation table.
#include "MMPictureRasterizer.h"

#include <vector>

#include <gtest/gtest.h>

#include "MMDrawingSurfaceBlitRequest.h"
#include "OffscreenTesting.h"
#include "PictureLoading.h"
#include "RecordingRenderer.h"

namespace {

constexpr uint32_t cBackground = 0x00102030;

// Index 0 is the transparent one: the background must show through at the first pixel of row 0 and
// the second of row 1.
std::vector<std::vector<uint8_t>> const cIndices = {{0, 1, 2, 3}, {4, 0, 6, 7}};

// An 8-bit surface of 8 by 4 pixels in memory that lends its pixels inside the clip.
class IndexedSurface : public RecordingRenderer {
public:
    // The 32 bytes start at 0xEE, a value no expected index takes, so an unwritten pixel can be
    // told from a drawn one.
    IndexedSurface() : RecordingRenderer(UUBoxBase<>(0, 0, 4, 8)), pixels(32, 0xEE) {}
    UUBitmapFormat GetPixelFormat() const override { return cFormat8Bit; }
    bool FillInUnclippedBitmap(UUBitmap* bitmap) override {
        *bitmap = UUBitmap(UUBox(0, 0, 4, 8), 1, cFormat8Bit, cOpaque, pixels.data(), 8);
        return true;
    }
    // Lends the part of the pixels inside both the bounds and the clip. When they share no area it
    // returns false and leaves bitmap unset.
    bool FillInClippedBitmap(UUBitmap* bitmap) override {
        UUBox box = GetBounds();
        box.Clip(GetClipping());
        if (!box.HasArea())
            return false;
        UUBitmap whole;
        FillInUnclippedBitmap(&whole);
        *bitmap = whole.GetClippedBitmap(box);
        return true;
    }
    std::vector<uint8_t> pixels;
};

class MMPictureRasterizerTest : public PictureLoadingTest {
protected:
    void SetUp() override {
        // Both pictures hold the same indices, so the tests can compare either with cIndices.
        std::vector<TestPicture> pictures = {IndexedPicture(cIndices, false, false),
                                             IndexedPicture(cIndices, true, true)};
        ASSERT_NE(Load(pictures, true), nullptr);
        surface.DrawRectangle(surface.GetBounds(), {cBackground});
    }

    // The grey of index i, or the background for index 0.
    static uint32_t Grey(uint8_t i) { return i ? i * 0x010101u : cBackground; }

    void ExpectPicture(int32_t left, int32_t top, bool mirrored) {
        for (int32_t v = 0; v < 2; ++v)
            for (int32_t h = 0; h < 4; ++h) {
                // Column h of a mirrored picture shows source column 3 - h, and Grey turns index 6
                // into 0x060606.
                uint8_t index = cIndices[size_t(v)][size_t(mirrored ? 3 - h : h)];
                EXPECT_EQ(PixelAt(surface, left + h, top + v), Grey(index)) << h << ", " << v;
            }
    }

    // Has to stay declared before surface, which binds to the object it owns while the fixture is
    // constructed.
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 10, 12));
    MM2DOffscreen& surface = *offscreen.Get();
};

} // namespace

TEST_F(MMPictureRasterizerTest, PlainAndEncodedPicturesDrawThroughTheirPalette) {
    for (MMPictureID id : {1 << 16, 1 << 16 | 1}) {
        SCOPED_TRACE(id);
        surface.DrawRectangle(surface.GetBounds(), {cBackground});
        MMPicture picture(id);
        // Boxes are top, left, bottom, right, so the picture lands at row 3, column 5; the pixels
        // just left, right and below it must keep the background.
        MMPictureRasterizer::Draw(&surface, picture, UUBox(0, 0, 2, 4), UUBox(3, 5, 5, 9), nullptr,
                                  nullptr);
        ExpectPicture(5, 3, false);
        EXPECT_EQ(PixelAt(surface, 4, 3), cBackground);
        EXPECT_EQ(PixelAt(surface, 9, 4), cBackground);
        EXPECT_EQ(PixelAt(surface, 5, 5), cBackground);
    }
}

TEST_F(MMPictureRasterizerTest, AColourMapGivenReplacesThePalette) {
    UUPalette inverted;
    for (int32_t i = 0; i < 256; ++i)
        inverted[i] = {i ? uint32_t(255 - i) * 0x010101u : 0xFF000000u};
    MMPictureRasterizer::Draw(&surface, MMPicture(1 << 16), UUBox(0, 0, 2, 4), UUBox(0, 0, 2, 4),
                              nullptr, &inverted);
    // Index 1 maps to 255 - 1 = 0xFE and index 7 to 0xF8. Through the picture's own palette they
    // would be 0x010101 and 0x070707.
    EXPECT_EQ(PixelAt(surface, 1, 0), 0x00FEFEFEu);
    EXPECT_EQ(PixelAt(surface, 3, 1), 0x00F8F8F8u);
    EXPECT_EQ(PixelAt(surface, 0, 0), cBackground);
}

TEST_F(MMPictureRasterizerTest, ATranslationTableRemapsIndicesBeforeThePalette) {
    unsigned char translation[256];
    for (int32_t i = 0; i < 256; ++i)
        translation[i] = uint8_t(i ? 250 - i : 0);
    MMPictureRasterizer::Draw(&surface, MMPicture(1 << 16), UUBox(0, 0, 2, 4), UUBox(0, 0, 2, 4),
                              translation, nullptr);
    EXPECT_EQ(PixelAt(surface, 1, 0), Grey(249));
    EXPECT_EQ(PixelAt(surface, 3, 1), Grey(243));
    EXPECT_EQ(PixelAt(surface, 0, 0), cBackground);
}

TEST_F(MMPictureRasterizerTest, AReversedSourceBoxMirrorsThePicture) {
    for (MMPictureID id : {1 << 16, 1 << 16 | 1}) {
        SCOPED_TRACE(id);
        surface.DrawRectangle(surface.GetBounds(), {cBackground});
        // The source's left edge is 4 and its right edge 0; that order is what asks for mirroring,
        // and the target box stays upright.
        MMPictureRasterizer::Draw(&surface, MMPicture(id), UUBox(0, 4, 2, 0), UUBox(1, 1, 3, 5),
                                  nullptr, nullptr);
        ExpectPicture(1, 1, true);
    }
}

TEST_F(MMPictureRasterizerTest, DrawsOnlyInsideTheClipAndFollowsTheOrigin) {
    MMPicture picture(1 << 16);
    surface.SetClipping(UUBoxBase<>(0, 0, 10, 2));
    MMPictureRasterizer::Draw(&surface, picture, UUBox(0, 0, 2, 4), UUBox(0, 0, 2, 4), nullptr,
                              nullptr);
    EXPECT_EQ(PixelAt(surface, 1, 0), Grey(1));
    EXPECT_EQ(PixelAt(surface, 2, 0), cBackground);

    // This clip shares no pixel with the target box. The lock count below must be 0 even then, so
    // a Draw with nothing to do may not keep the picture locked.
    surface.SetClipping(UUBoxBase<>(8, 8, 10, 12));
    MMPictureRasterizer::Draw(&surface, picture, UUBox(0, 0, 2, 4), UUBox(0, 0, 2, 4), nullptr,
                              nullptr);
    EXPECT_EQ(surface.GetBounds(), UUBoxBase<>(0, 0, 10, 12));
    MMPictureLoader* loader = static_cast<MMPictureLoader*>(picture.GetCollection());
    EXPECT_EQ(loader->GetCache().GetLockCount(0), 0) << "unlocked after drawing nothing";

    surface.SetOrigin(UUPointBase<>(50, 60));
    surface.SetClipping(surface.GetBounds());
    surface.DrawRectangle(surface.GetBounds(), {cBackground});
    // With the origin at row 50, column 60, the box at 52, 63 falls on row 2, column 3 of the
    // surface, which is where ExpectPicture looks.
    MMPictureRasterizer::Draw(&surface, picture, UUBox(0, 0, 2, 4), UUBox(52, 63, 54, 67), nullptr,
                              nullptr);
    ExpectPicture(3, 2, false);
}

TEST_F(MMPictureRasterizerTest, AnEmptyPictureOrRendererDrawsNothing) {
    MMPictureRasterizer::Draw(&surface, MMPicture(), UUBox(0, 0, 2, 4), UUBox(0, 0, 2, 4), nullptr,
                              nullptr);
    MMPictureRasterizer::Draw(nullptr, MMPicture(1 << 16), UUBox(0, 0, 2, 4), UUBox(0, 0, 2, 4),
                              nullptr, nullptr);
    MMDrawingSurfaceBlitRequest request;
    UUBitmap bitmap;
    EXPECT_FALSE(request.Setup(nullptr, UUBox(0, 0, 1, 1), &bitmap));
    // This renderer lends no pixels, so Setup fails for it as it does for null, and Draw on a
    // request that was not set up must report false.
    RecordingRenderer noPixels;
    EXPECT_FALSE(request.Setup(&noPixels, UUBox(0, 0, 1, 1), &bitmap));
    EXPECT_FALSE(request.Draw());
    for (int32_t v = 0; v < 10; ++v)
        for (int32_t h = 0; h < 12; ++h)
            ASSERT_EQ(PixelAt(surface, h, v), cBackground);
}

TEST_F(MMPictureRasterizerTest, AnIndexedSurfaceTakesTheIndicesThroughTheTranslation) {
    unsigned char translation[256];
    // Index 0 maps to 100 here, yet the test expects 0xEE in its place: transparency goes by the
    // source index, before translation.
    for (int32_t i = 0; i < 256; ++i)
        translation[i] = uint8_t(i + 100);
    for (bool translated : {false, true}) {
        SCOPED_TRACE(translated);
        IndexedSurface indexed;
        MMPictureRasterizer::Draw(&indexed, MMPicture(1 << 16), UUBox(0, 0, 2, 4),
                                  UUBox(1, 2, 3, 6), translated ? translation : nullptr, nullptr);
        uint8_t offset = translated ? 100 : 0;
        for (int32_t v = 0; v < 2; ++v)
            for (int32_t h = 0; h < 4; ++h) {
                uint8_t index = cIndices[size_t(v)][size_t(h)];
                // The target starts at row 1, column 2 and rows are 8 bytes, so source pixel (v,
                // h) is byte (v + 1) * 8 + h + 2. Index 7 is stored as 7, or as 107 when
                // translated.
                EXPECT_EQ(indexed.pixels[size_t((v + 1) * 8 + h + 2)],
                          index ? uint8_t(index + offset) : 0xEE)
                    << h << ", " << v;
            }
        EXPECT_EQ(indexed.pixels[0], 0xEE);
    }
}
