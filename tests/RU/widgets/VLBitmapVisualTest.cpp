// The bitmap visual's hit box, its bitmap's ownership and drawing into an offscreen, and
// the widget base's view of its scene.
#include "VLBitmapVisual.h"

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "OffscreenTesting.h"
#include "VLUIBaseMolecule.h"
#include "WidgetFixture.h"

namespace {

const UUBoxBase<> cBox(10, 20, 30, 60); // 20 high, 40 wide

// A bitmap of 2 rows and 4 columns: red left half, blue right half.
UUOwned<UUBitmapWithPixels> SmallBitmap() {
    UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
        UUBox(0, 0, 2, 4), cFormatXRGB, cOpaque, ALMemtools::defaultSafeAllocator);
    // Drawn into the 20 by 40 box, each pixel covers 10 by 10, so red fills columns 20 to 39 and
    // blue 40 to 59.
    for (int16_t v = 0; v < 2; ++v)
        for (int16_t h = 0; h < 4; ++h)
            UUPixelFormat_XRGB::Store(bitmap->GetPixelAddress(h, v),
                                      UUPixelFormat_XRGB{h < 2 ? 0xFF0000u : 0x0000FFu});
    return bitmap;
}

void DrawAll(const VLBitmapVisual& visual, MM2DOffscreen* offscreen) {
    MMVisualDrawContext context{offscreen, MMRegion()};
    // The context starts with an empty region, so the whole offscreen is added to let the drawing
    // reach every pixel.
    context.region.Union(offscreen->GetBounds());
    visual.Draw(context);
}

TEST(VLBitmapVisualTest, IsHitInsideItsBoxWithoutLookingAtPixels) {
    struct Case {
        int16_t v, h;
        bool on;
    };
    // The top and left edges belong to the box, the bottom and right ones do not: (29, 59) is the
    // last point hit, and 30 down or 60 across already misses.
    const Case cases[] = {
        {10, 20, true},  {29, 59, true}, {30, 59, false}, {29, 60, false},
        {30, 60, false}, {9, 30, false}, {20, 19, false}, {20, 40, true},
    };
    // With and without a bitmap the answers must agree, since only the box decides.
    VLBitmapVisual empty(cBox, 5);
    VLBitmapVisual full(SmallBitmap(), cBox, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + "," + std::to_string(c.h));
        EXPECT_EQ(c.on, empty.IsOn(UUPointBase<>(c.v, c.h)));
        EXPECT_EQ(c.on, full.IsOn(UUPointBase<>(c.v, c.h)));
    }
}

TEST(VLBitmapVisualTest, DrawsItsBitmapIntoItsBoxAndNothingWithout) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 40, 80));
    ASSERT_TRUE(offscreen);
    offscreen->DrawRectangle(offscreen->GetBounds(), UUPixelFormat_XRGB{0x00FFFFFF});
    VLBitmapVisual visual(cBox, 5);
    EXPECT_EQ(nullptr, visual.GetBitmap());
    DrawAll(visual, offscreen.Get());
    // PixelAt takes the horizontal position first, unlike the points above. This pixel lies inside
    // the box and is still the white background. The mask drops the byte of the XRGB pixel that
    // holds no colour.
    EXPECT_EQ(0xFFFFFFu, PixelAt(*offscreen, 30, 15) & 0xFFFFFF);

    visual.SetBitmap(SmallBitmap());
    ASSERT_NE(nullptr, visual.GetBitmap());
    DrawAll(visual, offscreen.Get());
    EXPECT_EQ(0xFF0000u, PixelAt(*offscreen, 20, 10) & 0xFFFFFF); // top left of the box
    EXPECT_EQ(0x0000FFu, PixelAt(*offscreen, 59, 29) & 0xFFFFFF); // bottom right
    EXPECT_EQ(0xFFFFFFu, PixelAt(*offscreen, 60, 29) & 0xFFFFFF); // outside

    // Setting an empty owner takes the bitmap away again.
    visual.SetBitmap(UUOwned<UUBitmapWithPixels>());
    EXPECT_EQ(nullptr, visual.GetBitmap());
}

class VLUIBaseMoleculeTest : public WidgetFixture {};

TEST_F(VLUIBaseMoleculeTest, GivesItsSceneOnlyWhenItIsTheProgramsScene) {
    VLUIBaseMolecule onProgramScene(scene);
    EXPECT_EQ(scene, onProgramScene.GetScene());
    // A scene of another class in the same enclosure: the molecule accepts it but does not hand it
    // out as the program's scene, just as with no scene at all.
    RecordingScene engineScene(act->GetSceneServices(), act->GetEnclosure(), "engine", &log);
    VLUIBaseMolecule onEngineScene(&engineScene);
    EXPECT_EQ(nullptr, onEngineScene.GetScene());
    VLUIBaseMolecule withoutScene(nullptr);
    EXPECT_EQ(nullptr, withoutScene.GetScene());
}

} // namespace
