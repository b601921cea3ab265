// Picture visuals: bounds from the picture, redraws when the picture changes, drawing
// mirrored, hit tests by transparency against the threshold, and the button's two pictures.
#include "MM2DPictureVisual.h"

#include <vector>

#include <gtest/gtest.h>

#include "OffscreenTesting.h"
#include "PictureLoading.h"
#include "VisualRecording.h"

namespace {

using Boxes = std::vector<UUBoxBase<>>;

// One row of transparencies 0, 127, 128, 255 and opaque colours, then a row all opaque.
std::vector<std::vector<uint32_t>> const cWords = {
    {0x00FF0000, 0x7F00FF00, 0x800000FF, 0xFF000000},
    {0x00111111, 0x00222222, 0x00333333, 0x00444444}};

// The same colours stored as an opaque picture, every transparency byte 0.
std::vector<std::vector<uint32_t>> const cOpaqueWords = {
    {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000},
    {0x00111111, 0x00222222, 0x00333333, 0x00444444}};

class PictureVisual : public PictureLoadingTest, public ViewedEnclosure {
protected:
    void SetUp() override {
        std::vector<TestPicture> pictures = {DirectPicture(cWords, 2, false, false),
                                             DirectPicture(cOpaqueWords, 0, true, true),
                                             IndexedPicture({{0, 5, 5}}, false, false)};
        ASSERT_NE(Load(pictures, false), nullptr);
        // The low bits count the pictures in the order of the vector above, from 0 to 2, so
        // reordering that vector means changing these ids as well.
        translucent = MMPicture(1 << 16);
        opaque = MMPicture(1 << 16 | 1);
        indexed = MMPicture(1 << 16 | 2);
    }
    void TearDown() override {
        // The default threshold is shared by the whole class and would carry over into the next
        // test. Tests that do not set it rely on 0, where only fully opaque pixels are hit.
        MM2DPictureBasedVisual::SetDefaultMouseHitThreshold(0);
        translucent = opaque = indexed = MMPicture(); // before their collection goes
        PictureLoadingTest::TearDown();
    }

    MMPicture translucent;
    MMPicture opaque;
    MMPicture indexed;
};

// Keeps a visual in the enclosure for one scope, as its molecule would.
class Enclosed {
public:
    // Declare it after the visual it holds: it is then destroyed first and removes the visual
    // while that still exists. The redraw from adding is dropped, so tests see just what they
    // cause.
    Enclosed(ViewedEnclosure* viewed, MMVisual* visual) : mViewed(viewed), mVisual(visual) {
        mViewed->enclosure.AddVisual(mVisual);
        mViewed->services.Take();
    }
    // A copy would remove the same visual a second time when it is destroyed.
    Enclosed(Enclosed const&) = delete;
    Enclosed& operator=(Enclosed const&) = delete;
    ~Enclosed() { mViewed->enclosure.RemoveVisual(mVisual); }

private:
    ViewedEnclosure* mViewed;
    MMVisual* mVisual;
};

} // namespace

// The picture is 2 rows by 4 columns, so at (10, 20) it ends at (12, 24). A visual without a
// picture has empty bounds, is not opaque and is hit nowhere, until SetPicture() gives it one.
TEST_F(PictureVisual, BoundsAreThePicturesSizeAtTheLocation) {
    MM2DPictureVisual visual(UUPointBase<>(10, 20), translucent, 1);
    EXPECT_EQ(visual.GetBounds(), UUBoxBase<>(10, 20, 12, 24));
    EXPECT_FALSE(visual.IsOpaque());
    MM2DPictureVisual without(UUPointBase<>(10, 20), 1);
    EXPECT_EQ(without.GetBounds(), UUBoxBase<>());
    EXPECT_FALSE(without.IsOpaque());
    EXPECT_FALSE(without.IsOn(UUPointBase<>(0, 0)));
    without.SetPicture(opaque);
    EXPECT_TRUE(without.IsOpaque());
}

TEST_F(PictureVisual, ANewPictureRedrawsTheOldAndTheNewArea) {
    MM2DPictureVisual visual(UUPointBase<>(10, 20), indexed, 1);
    Enclosed enclosed(this, &visual);
    // A new MMPicture object with the same id counts as the same picture, so nothing is redrawn.
    visual.SetPicture(MMPicture(1 << 16 | 2));
    EXPECT_TRUE(services.Take().empty()) << "the same picture";
    visual.SetPicture(translucent);
    // The indexed picture is 1 by 3 and the translucent one 2 by 4, so the old and new areas
    // differ and both are redrawn, the old one first.
    EXPECT_EQ((Boxes{UUBoxBase<>(10, 20, 11, 23), UUBoxBase<>(10, 20, 12, 24)}), services.Take());
    visual.SetHorizontalMirror(true);
    // Setting the mirror to the value it has must not redraw again. The size is unchanged too, so
    // a single box is expected for both calls.
    visual.SetHorizontalMirror(true);
    EXPECT_EQ((Boxes{UUBoxBase<>(10, 20, 12, 24)}), services.Take());
}

// A pixel is hit when its transparency is at most the threshold. The first row holds 0, 127, 128
// and 255, so 127 hits two columns and stops just before 128. At 255 even a fully transparent
// pixel is hit, and at -1 not even an opaque one.
TEST_F(PictureVisual, HitsWherePixelsAreNoMoreTransparentThanTheThreshold) {
    MM2DPictureBasedVisual::SetDefaultMouseHitThreshold(127);
    MM2DPictureVisual visual(UUPointBase<>(10, 20), translucent, 1);
    EXPECT_EQ(visual.GetMouseHitThreshold(), 127);
    struct Case {
        int32_t threshold;
        std::vector<bool> hits; // columns 0 to 3 of the first row
    };
    const Case cases[] = {{0, {true, false, false, false}},
                          {127, {true, true, false, false}},
                          {255, {true, true, true, true}},
                          {-1, {false, false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        visual.SetMouseHitThreshold(c.threshold);
        for (int16_t h = 0; h < 4; ++h)
            EXPECT_EQ(visual.IsOn(UUPointBase<>(10, int16_t(20 + h))), c.hits[size_t(h)]) << h;
        // The last pixel of the second row is opaque, so any threshold from 0 up hits it.
        EXPECT_EQ(visual.IsOn(UUPointBase<>(11, 23)), c.threshold >= 0);
        // Bottom is exclusive: the picture covers rows 10 and 11, and row 12 is already outside.
        // These two points miss even at 255, so the bounds are tested apart from the threshold.
        EXPECT_FALSE(visual.IsOn(UUPointBase<>(12, 20))) << "below the picture";
        EXPECT_FALSE(visual.IsOn(UUPointBase<>(10, 19))) << "left of it";
    }
}

// The default is copied into a visual when it is made, so changing it later affects new visuals
// alone. The first visual's 0 is the value TearDown() restores.
TEST_F(PictureVisual, AVisualMadeBeforeANewDefaultKeepsItsThreshold) {
    MM2DPictureVisual before(UUPointBase<>(), translucent, 1);
    MM2DPictureBasedVisual::SetDefaultMouseHitThreshold(127);
    MM2DPictureVisual after(UUPointBase<>(), translucent, 1);
    EXPECT_EQ(before.GetMouseHitThreshold(), 0);
    EXPECT_EQ(after.GetMouseHitThreshold(), 127);
}

// The hit test has to look up the pixel that is shown at the point. Mirrored, the indices 0, 5, 5
// read 5, 5, 0, so the transparent index 0 moves from the left column to the right one.
TEST_F(PictureVisual, MirroredVisualsTestTheMirroredPixel) {
    MM2DPictureVisual visual(UUPointBase<>(0, 0), indexed, 1); // indices 0, 5, 5
    EXPECT_FALSE(visual.IsOn(UUPointBase<>(0, 0)));
    EXPECT_TRUE(visual.IsOn(UUPointBase<>(0, 2)));
    visual.SetHorizontalMirror(true);
    EXPECT_TRUE(visual.IsOn(UUPointBase<>(0, 0)));
    EXPECT_FALSE(visual.IsOn(UUPointBase<>(0, 2)));

    MM2DPictureVisual tall(UUPointBase<>(0, 0), translucent, 1);
    // Swaps the two rows: the fully transparent last pixel of the first row now shows in row 1,
    // and the opaque one takes its place in row 0.
    tall.SetVerticalMirror(true);
    EXPECT_TRUE(tall.IsOn(UUPointBase<>(0, 3))) << "the opaque second row";
    EXPECT_FALSE(tall.IsOn(UUPointBase<>(1, 3)));
}

// The last column's word is 0x00000000, which is opaque black and must be hit like the other
// colours.
TEST_F(PictureVisual, OpaquePicturesAreHitEverywhereInside) {
    MM2DPictureVisual visual(UUPointBase<>(5, 5), opaque, 1);
    for (int16_t h = 5; h < 9; ++h)
        EXPECT_TRUE(visual.IsOn(UUPointBase<>(5, h))) << h;
}

// The picture covers columns 2 to 5, but the dirty box ends before column 5, so three of its four
// columns are drawn. Mirrored, the first row reads black, blue, green and then red, and the red
// falls in the column left out.
TEST_F(PictureVisual, DrawsThePictureMirroredInsideTheDirtyBoxes) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 6, 8));
    MM2DPictureVisual visual(UUPointBase<>(1, 2), opaque, 1);
    visual.SetHorizontalMirror(true);
    MMVisualDrawContext context{offscreen.Get(), MMRegion(UUBoxBase<>(0, 0, 6, 5))};
    visual.Draw(context);
    std::vector<uint32_t> const expected[2] = {{0, 0x0000FF, 0x00FF00},
                                               {0x444444, 0x333333, 0x222222}};
    for (int32_t v = 0; v < 2; ++v)
        for (int32_t h = 0; h < 3; ++h)
            EXPECT_EQ(PixelAt(*offscreen.Get(), 2 + h, 1 + v), expected[v][size_t(h)]) << h;
    EXPECT_EQ(PixelAt(*offscreen.Get(), 5, 1), 0u) << "outside the dirty box";
    EXPECT_EQ(PixelAt(*offscreen.Get(), 5, 2), 0u);
    EXPECT_EQ(PixelAt(*offscreen.Get(), 1, 1), 0u) << "outside the picture";
}

// The button starts with its up picture and shows the down picture while highlighted. Replacing
// the picture that is not showing leaves the display alone: the new up picture appears when the
// highlight goes.
TEST_F(PictureVisual, AButtonShowsItsUpOrDownPictureByItsHighlight) {
    MM2DPictureButtonVisual button(indexed, translucent, UUPointBase<>(0, 0), 1);
    Enclosed enclosed(this, &button);
    EXPECT_TRUE(button.GetPicture().IsSamePicture(indexed));
    button.SetHighlightness(MMHighlightable::cHighlighted);
    // Repeating the state must not redraw again. The two boxes counted below come from the single
    // change of picture, one for each picture's area.
    button.SetHighlightness(MMHighlightable::cHighlighted);
    EXPECT_TRUE(button.GetPicture().IsSamePicture(translucent));
    EXPECT_EQ(services.Take().size(), 2u) << "redrawn once: old and new area";
    button.SetUpPicture(opaque);
    EXPECT_TRUE(button.GetPicture().IsSamePicture(translucent));
    button.SetHighlightness(MMHighlightable::cNormal);
    EXPECT_TRUE(button.GetPicture().IsSamePicture(opaque));
    button.SetDownPicture(indexed);
    EXPECT_TRUE(button.GetPicture().IsSamePicture(opaque));
}
