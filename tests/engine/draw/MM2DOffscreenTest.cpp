/*
 * Checks an offscreen drawing surface by drawing on it and reading its pixels back. The tests go
 * from creation, clipping and origin to shapes, text and at last a whole scene compared with a
 * stored image. Most make a new surface, set its clip or origin, draw, and then count pixels,
 * match a character mask or find the box around the ink. Drawing calls take coordinates relative
 * to the surface's origin, while pixels are read from (0, 0) at the top left, so the two agree
 * only while the origin is zero. Points and boxes are written vertical first, but PixelAt takes
 * the horizontal position first.
 */
#include "MM2DOffscreen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MMPictureRasterizer.h"
#include "MMSystemFont.h"
#include "OffscreenTesting.h"
#include "PictureLoading.h"
#include "Quartz2D.h"
#include "UUBitmapBlitRequest.h"
#include "UUBitmapWithPixels.h"

namespace {

// The top byte is zero because that is how drawn pixels read back, so these values can be compared
// with PixelAt directly.
constexpr uint32_t cRed = 0x00FF0000;
constexpr uint32_t cGreen = 0x0000FF00;

// Only the size of the bounds is used, since pixels are counted from zero wherever the origin
// lies. Each comparison adds 0 or 1 to the count.
int32_t CountColour(MM2DOffscreen& offscreen, uint32_t colour) {
    UUBoxBase<> bounds = offscreen.GetBounds();
    int32_t count = 0;
    for (int32_t v = 0; v < bounds.GetHeight(); ++v)
        for (int32_t h = 0; h < bounds.GetWidth(); ++h)
            count += PixelAt(offscreen, h, v) == colour;
    return count;
}

// Whether every pixel equal to the colour lies inside the box, and the box's pixels all
// have it.
void ExpectColourExactlyIn(MM2DOffscreen& offscreen, UUBoxBase<> box, uint32_t colour) {
    // The count equals the box's area and the loop finds each pixel of the box coloured, so none
    // can be left over outside it. The box serves as pixel positions too, so the origin must be
    // zero and the box must lie within the surface.
    EXPECT_EQ(CountColour(offscreen, colour), box.GetWidth() * box.GetHeight());
    for (int32_t v = box.top; v < box.bottom; ++v)
        for (int32_t h = box.left; h < box.right; ++h)
            ASSERT_EQ(PixelAt(offscreen, h, v), colour) << h << ", " << v;
}

} // namespace

TEST(MM2DOffscreenCreate, GivesTheBoxWithPaddedRowsAndTheClipAtTheBounds) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 537, 980));
    ASSERT_TRUE(offscreen);
    EXPECT_EQ(offscreen.Get()->GetBounds(), UUBoxBase<>(0, 0, 537, 980));
    EXPECT_EQ(offscreen.Get()->GetClipping(), UUBoxBase<>(0, 0, 537, 980));
    EXPECT_EQ(offscreen.Get()->GetPixelFormat(), cFormatXRGB);
    UUBitmap bitmap;
    ASSERT_TRUE(offscreen.Get()->FillInUnclippedBitmap(&bitmap));
    // A row is 980 pixels of 4 bytes, which is exactly 3920, so at this width no padding follows
    // the pixels.
    EXPECT_EQ(bitmap.GetRowBytes(), 3920);
    EXPECT_EQ(PixelAt(*offscreen.Get(), 979, 536), 0u) << "new pixels start black";
    EXPECT_NE(offscreen.Get()->GetCGContextRef(), nullptr);
    EXPECT_NE(offscreen.Get()->GetGWorldPtr(), nullptr);
}

TEST(MM2DOffscreenCreate, RefusesDepthsItCannotDrawAndEmptyBoxes) {
    UUBoxBase<> box(0, 0, 10, 10);
    // Each of these depths must give an empty result and not a surface of some other depth.
    for (int32_t depth : {8, 16, 24, 1, 0})
        EXPECT_FALSE(MM2DOffscreen::Create(depth, box, box, UUPalette())) << depth;
    // The first box has width but no height, as top and bottom are both 5. The second is inverted,
    // with its bottom above its top.
    EXPECT_FALSE(MakeOffscreen(UUBoxBase<>(5, 5, 5, 20)));
    EXPECT_FALSE(MakeOffscreen(UUBoxBase<>(10, 10, 0, 0)));
}

TEST(MM2DOffscreenCreate, TheGraphicsWorldDescribesTheSamePixels) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 30, 50));
    UUBitmap bitmap;
    offscreen.Get()->FillInUnclippedBitmap(&bitmap);
    GWorld* world = offscreen.Get()->GetGWorldPtr();
    ASSERT_NE(world, nullptr);
    // The addresses must be the same, not just the contents, so that drawing through the graphics
    // world and through the bitmap reaches one block of memory.
    EXPECT_EQ(world->baseAddress, bitmap.GetBaseAddress());
    EXPECT_EQ(world->rowBytes, bitmap.GetRowBytes());
    EXPECT_EQ(world->bounds.bottom, 30);
    EXPECT_EQ(world->bounds.right, 50);
    EXPECT_EQ(world->pixelFormat, uint32_t(k32BGRAPixelFormat));
}

TEST(MM2DOffscreenRectangle, FillsExactlyItsBoxOpaqueWhateverTheTransparencyByte) {
    // Top bytes of 0x00, 0xFF and 0x80 must all give the same stored pixel, 0x00FF0000: the byte
    // neither blends the fill nor reaches the surface.
    for (uint32_t colour : {cRed, 0xFFFF0000u, 0x80FF0000u}) {
        // A new surface for each colour, since red left from the pass before would hide a fill
        // that drew nothing.
        UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 537, 980));
        offscreen.Get()->DrawRectangle(UUBoxBase<>(10, 20, 30, 60), {colour});
        SCOPED_TRACE(colour);
        ExpectColourExactlyIn(*offscreen.Get(), UUBoxBase<>(10, 20, 30, 60), cRed);
    }
}

TEST(MM2DOffscreenClip, EveryDrawingStaysInsideTheCurrentClipBox) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 100, 100));
    offscreen.Get()->SetClipping(UUBoxBase<>(0, 0, 15, 40));
    offscreen.Get()->DrawRectangle(UUBoxBase<>(10, 20, 30, 60), {cRed});
    // The rectangle meets the clip in rows 10 to 14 and columns 20 to 39, which makes 5 times 20,
    // or 100 pixels.
    ExpectColourExactlyIn(*offscreen.Get(), UUBoxBase<>(10, 20, 15, 40), cRed);
    // Green must replace the same 100 pixels, which shows that the clip still holds for a second
    // drawing and was not used up by the first.
    offscreen.Get()->DrawRectangle(UUBoxBase<>(10, 20, 30, 60), {cGreen});
    ExpectColourExactlyIn(*offscreen.Get(), UUBoxBase<>(10, 20, 15, 40), cGreen);
}

// The context is taken outside a drawing (as text measuring does) while the first box is
// the clip; a drawing under the second clip covers the whole second box all the same.
TEST(MM2DOffscreenClip, ADrawingAfterTheContextWasTakenCoversTheWholeNewClip) {
    struct Case {
        const char* name;
        UUBoxBase<> first;
        UUBoxBase<> second;
    };
    // Clips in a Core Graphics context only ever narrow, so a first box left in force would spoil
    // each case in its own way. "apart" would draw nothing, "wider" would fill only 10 by 10
    // pixels, and "narrower" shows that the second box limits the drawing as well.
    const Case cases[] = {
        {"apart", UUBoxBase<>(0, 0, 10, 10), UUBoxBase<>(20, 20, 40, 40)},
        {"wider", UUBoxBase<>(0, 0, 10, 10), UUBoxBase<>(0, 0, 40, 40)},
        {"narrower", UUBoxBase<>(0, 0, 60, 60), UUBoxBase<>(5, 5, 20, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 100, 100));
        MM2DOffscreen& surface = *offscreen.Get();
        surface.SetClipping(c.first);
        // The result is not used; the call is made so that the context exists while the first clip
        // is set.
        surface.GetCGContextRef();
        surface.SetClipping(c.second);
        surface.DrawRectangle(UUBoxBase<>(0, 0, 100, 100), {cRed});
        ExpectColourExactlyIn(surface, c.second, cRed);
    }
}

TEST(MM2DOffscreenClip, ClippedBitmapIsBoundsMeetClipAndNothingOutside) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 100, 200));
    UUBitmap bitmap;
    // The clip reaches past the surface at the top and the right. Top becomes the larger of -10
    // and 0, right the smaller of 300 and 200, which leaves (0, 150, 50, 200).
    offscreen.Get()->SetClipping(UUBoxBase<>(-10, 150, 50, 300));
    ASSERT_TRUE(offscreen.Get()->FillInClippedBitmap(&bitmap));
    EXPECT_EQ(bitmap.GetBox(), UUBoxBase<>(0, 150, 50, 200));
    // This clip shares no pixel with the bounds, so there is no bitmap to give and the call must
    // report false.
    offscreen.Get()->SetClipping(UUBoxBase<>(300, 300, 400, 400));
    EXPECT_FALSE(offscreen.Get()->FillInClippedBitmap(&bitmap));
}

TEST(MM2DOffscreenOrigin, ShapesAndBlitsMeetOnTheSamePixel) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 20, 30));
    MM2DOffscreen& surface = *offscreen.Get();
    // The origin names the top left pixel and leaves the size alone, so 20 by 30 pixels now span
    // 100 to 120 down and 200 to 230 across.
    surface.SetOrigin(UUPointBase<>(100, 200));
    EXPECT_EQ(surface.GetBounds(), UUBoxBase<>(100, 200, 120, 230));
    // The clip is in the same moved coordinates as the shapes, so it is set from the new bounds
    // before anything is drawn.
    surface.SetClipping(surface.GetBounds());
    surface.DrawRectangle(UUBoxBase<>(100, 200, 101, 201), {cRed});
    EXPECT_EQ(PixelAt(surface, 0, 0), cRed);
    EXPECT_EQ(CountColour(surface, cRed), 1);

    UUOwned<UUBitmapWithPixels> picture =
        UUBitmapWithPixels::Create(UUBox(0, 0, 1, 1), cFormatXRGB, cOpaque, nullptr);
    UUPixelFormat_XRGB::Store(picture.Get()->GetBaseAddress(), {cGreen});
    UUBitmap destination;
    surface.FillInClippedBitmap(&destination);
    UUBitmapBlitRequest request;
    // The blit uses the same box as the rectangle above, so green must land on the very pixel that
    // was red. If shapes and blits applied the origin differently, they would be a pixel or more
    // apart.
    ASSERT_TRUE(request.Setup(&destination, UUBox(100, 200, 101, 201), picture.Get()));
    ASSERT_TRUE(request.Draw());
    EXPECT_EQ(PixelAt(surface, 0, 0), cGreen);

    surface.SetOrigin(UUPointBase<>(-5, -5));
    surface.SetClipping(surface.GetBounds());
    // With a negative origin the pixel is still the position less the origin: -4 less -5 is 1
    // across, and -5 less -5 is 0 down.
    surface.DrawRectangle(UUBoxBase<>(-5, -4, -4, -3), {cRed});
    EXPECT_EQ(PixelAt(surface, 1, 0), cRed);
}

TEST(MM2DOffscreenOval, PathHalvesSixteenBitSumsTowardsZero) {
    struct Case {
        const char* name;
        UUBoxBase<> box;
        std::vector<int32_t> path; // (h, v) pairs: start, then three points a curve
    };
    // The path starts at the top middle and runs clockwise. Centres are half the sum of opposite
    // edges, and control points half the sum of centre and edge. In the first box the centre is
    // (20 + 220) / 2 = 120 across, and the next control point (120 + 220) / 2 = 170. In the last,
    // -41 + 20 = -21 halves to -10, where rounding down would give -11.
    const Case cases[] = {
        {"positive box", UUBoxBase<>(10, 20, 110, 220), {120, 10,  170, 10,  220, 35, 220, 60, 220,
                                                         85,  170, 110, 120, 110, 70, 110, 20, 85,
                                                         20,  60,  20,  35,  70,  10, 120, 10}},
        {"sums below zero that are odd",
         UUBoxBase<>(-11, -21, 100, 201),
         {90,  -11, 145, -11, 201, 16,  201, 44,  201, 72, 145, 100, 90,
          100, 34,  100, -21, 72,  -21, 44,  -21, 16,  34, -11, 90,  -11}},
        {"negative odd sums",
         UUBoxBase<>(-31, -41, 10, 20),
         {-10, -31, 5,  -31, 20, -20, 20,  -10, 20,  0,   5,   10,  -10,
          10,  -25, 10, -41, 0,  -41, -10, -41, -20, -25, -31, -10, -31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four curves of three points and the start make 13 points, so each expected list holds 26
        // numbers. The last point repeats the first to close the oval.
        UUPointBase<> path[MM2DOffscreen::cOvalPathPoints];
        MM2DOffscreen::GetOvalPath(c.box, path);
        std::vector<int32_t> got;
        for (UUPointBase<> const& point : path) {
            got.push_back(point.h);
            got.push_back(point.v);
        }
        EXPECT_EQ(got, c.path);
    }
}

TEST(MM2DOffscreenShapes, DrawTheirPixelMasks) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas that capture nothing, which is why the point
        // arrays they share are static.
        void (*draw)(MM2DOffscreen&);
        std::vector<std::string> mask; // from pixel (0, 0)
    };
    // The right angle is at the top left and the long side runs where v + h is 10. That side cuts
    // pixels such as row 1, column 8 in half, so the mask has a question mark there.
    static const UUPointBase<> triangle[] = {{1, 1}, {1, 9}, {9, 1}};
    // Two squares, the second inside the first and wound the same way: non-zero fills both.
    static const UUPointBase<> squares[] = {{0, 0}, {0, 8}, {8, 8}, {8, 0},
                                            {2, 2}, {2, 6}, {6, 6}, {6, 2}};
    // The counts split the one array of points into shapes: the first four points are the outer
    // square, the next four the inner one.
    static const int16_t squareCounts[] = {4, 4};
    // In the masks a hash is a pixel of the colour and a dot one without it. Question marks stand
    // only along slanted or curved edges, where the shape covers part of a pixel. Straight edges
    // have none, so even a frame of width 1 must fall on whole pixels and not smear over two.
    const Case cases[] = {
        {"point",
         [](MM2DOffscreen& s) { s.DrawPoint(UUPointBase<>(1, 2), {cRed}); },
         {"....", "..#.", "...."}},
        {"frame of width 2 along the inside of the box",
         [](MM2DOffscreen& s) { s.DrawFrame(UUBoxBase<>(2, 2, 8, 10), {cRed}, 2); },
         {"............", "............", "..########..", "..########..", "..##....##..",
          "..##....##..", "..########..", "..########..", "............", "............"}},
        {"frame of width 1 along the inside of the box, crisp",
         [](MM2DOffscreen& s) { s.DrawFrame(UUBoxBase<>(2, 2, 8, 10), {cRed}, 1); },
         {"............", "............", "..########..", "..#......#..", "..#......#..",
          "..#......#..", "..#......#..", "..########..", "............", "............"}},
        {"horizontal line of width 2",
         [](MM2DOffscreen& s) { s.DrawLine(UUPointBase<>(3, 1), UUPointBase<>(3, 7), {cRed}, 2); },
         {".........", ".........", ".######..", ".######..", "........."}},
        {"polyline of width 2 turning a corner",
         [](MM2DOffscreen& s) {
             // Width 2 puts one pixel on each side of the path, so the first leg covers rows 0 and
             // 1. The corner is filled out to column 7, while both ends are cut off square at
             // their points.
             UUPointBase<> const corner[] = {{1, 1}, {1, 7}, {7, 7}};
             s.DrawPolyline(corner, 3, {cRed}, 2);
         },
         {".#######.", ".#######.", "......##.", "......##.", "......##.", "......##.", "......##.",
          ".........", "........."}},
        {"triangle",
         [](MM2DOffscreen& s) { s.DrawPolygon(triangle, 3, {cRed}); },
         {"...........", ".#######?..", ".######?...", ".#####?....", ".####?.....", ".###?......",
          ".##?.......", ".#?........", ".?.........", "...........", "..........."}},
        {"nested squares under the non-zero rule",
         [](MM2DOffscreen& s) { s.DrawPolypolygon(squares, squareCounts, 2, {cRed}); },
         {"########.", "########.", "########.", "########.", "########.", "########.", "########.",
          "########.", "........."}},
        {"filled oval",
         [](MM2DOffscreen& s) { s.DrawFilledOval(UUBoxBase<>(0, 0, 10, 10), {cRed}); },
         {".???????...", "??#####??..", "?#######??.", "?########?.", "?########?.", "?########?.",
          "?########?.", "??######??.", ".??####??..", "..??????...", "..........."}},
        {"framed oval leaves its middle",
         [](MM2DOffscreen& s) { s.DrawFramedOval(UUBoxBase<>(0, 0, 20, 20), {cRed}, 2); },
         {"....??########??.....", "..???#????????#???...", ".??#???......???#??..",
          ".?#??..........??#?..", "????............????.", "?#?..............?#??",
          "#??..............??#?", "#?................?#?", "#?................?#?",
          "#?................?#?", "#?................?#?", "#?................?#?",
          "#?................?#?", "#??..............??#?", "?#?..............?#??",
          "????............????.", ".?#??..........??#?..", ".??#???......???#??..",
          "..???#????????#???...", "....??########??.....", ".....??????????......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a black surface larger than its mask, so nothing is left from the case
        // before.
        UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 24, 24));
        c.draw(*offscreen.Get());
        ExpectMask(*offscreen.Get(), 0, 0, c.mask, cRed);
    }
}

TEST(MM2DOffscreenShapes, NonZeroWindingLeavesAHoleWoundTheOtherWay) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 10, 10));
    // The outer square runs right first and the inner one down first, so their windings are 1 and
    // -1. They cancel to 0 inside the inner square, which leaves rows and columns 2 to 5 empty.
    UUPointBase<> const points[] = {{0, 0}, {0, 8}, {8, 8}, {8, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
    int16_t const counts[] = {4, 4};
    offscreen.Get()->DrawPolypolygon(points, counts, 2, {cRed});
    ExpectMask(*offscreen.Get(), 0, 0,
               {"########", "########", "##....##", "##....##", "##....##", "##....##", "########",
                "########"},
               cRed);
}

TEST(MM2DOffscreenShapes, ShapesOutsideTheBoundsOrWithNoPointsChangeNothing) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 10, 10));
    MM2DOffscreen& surface = *offscreen.Get();
    surface.DrawRectangle(UUBoxBase<>(20, 20, 30, 30), {cRed});
    surface.DrawFilledOval(UUBoxBase<>(-30, -30, -10, -10), {cRed});
    // A null array is allowed along with a count of 0, and null text further down is likewise
    // nothing to draw.
    surface.DrawPolygon(nullptr, 0, {cRed});
    surface.DrawPolyline(nullptr, 0, {cRed}, 1);
    surface.DrawText(nullptr, UUPointBase<>(5, 5), MMTextAttributes());
    // All 10 times 10 pixels must still be black, which rules out a stray mark in any colour.
    EXPECT_EQ(CountColour(surface, 0), 100);
}

namespace {

constexpr uint32_t cWhite = 0x00FFFFFF;

// The order of the members matters, as they are initialised from the top down: surface refers to
// the object offscreen owns, and attributes holds the address of font. Each test gets its own set,
// so no font or clip carries over.
struct OffscreenTextTest : ::testing::Test {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 40, 120));
    MM2DOffscreen& surface = *offscreen.Get();
    MMSystemFont font{"DejaVu Sans", 18};
    MMTextAttributes attributes{&font, {cWhite}, cHorizontalAlignLeft, cVerticalAlignBaseline};

    // The box around every pixel that is not black; empty when there is none.
    UUBoxBase<> Inked() {
        // Starts empty and grows by a box of one pixel for each inked pixel, so right and bottom
        // lie one past the last ink. The result is in pixels from the top left and does not follow
        // the origin.
        UUBoxBase<> inked;
        for (int16_t v = 0; v < 40; ++v)
            for (int16_t h = 0; h < 120; ++h) {
                uint32_t pixel = PixelAt(surface, h, v);
                // Smoothed glyph edges must not leave anything in the top byte, or comparing whole
                // pixels with a colour would fail.
                EXPECT_EQ(pixel >> 24, 0u);
                if (pixel != 0)
                    inked.Extend(UUBoxBase<>(v, h, int16_t(v + 1), int16_t(h + 1)));
            }
        return inked;
    }
};

} // namespace

TEST_F(OffscreenTextTest, TextLiesInsideItsMeasuredExtents) {
    surface.DrawText("Hello", UUPointBase<>(30, 10), attributes);
    UUBoxBase<> inked = Inked();
    // Stops here when nothing was drawn, since an empty box would make the checks on the extents
    // meaningless.
    ASSERT_TRUE(inked.HasArea());
    // DrawText above managed without an open font, but the measuring is done between OpenFont and
    // CloseFont, and the checks after it confirm that nothing stays open.
    surface.OpenFont(&font);
    UUBoxBase<> extents = font.GetExtents("Hello", UUPointBase<>(30, 10), attributes);
    int32_t capHeight = font.GetCapHeight();
    surface.CloseFont();
    EXPECT_EQ(surface.GetFont(), nullptr);
    EXPECT_FALSE(font.IsOpen());
    // The advance is truncated and the right bearing is 0, so the last glyph's soft edge
    // may reach one pixel past the right of the extents.
    extents.right = int16_t(extents.right + 1);
    // Clipping to the extents gives the inked box back unchanged only when no ink lies outside
    // them. A copy is clipped so that inked is still there to compare with.
    UUBoxBase<> covered = inked;
    EXPECT_EQ(covered.Clip(extents), inked)
        << "inked " << BoxText(inked) << " extents " << BoxText(extents);
    // The capital H must rise from the baseline at 30 by about the cap height, with one pixel
    // allowed for rounding. The next check has the ink reach down to row 29, just above the
    // baseline.
    EXPECT_LE(inked.top, 30 - capHeight + 1);
    EXPECT_GE(inked.bottom, 30);
}

TEST_F(OffscreenTextTest, AlignmentsMoveTheTextAsMeasured) {
    attributes.horizontalAlign = cHorizontalAlignRight;
    attributes.verticalAlign = cVerticalAlignTop;
    // The point is now the top right corner of the text, not the left end of its baseline. Ink
    // must therefore end close to column 110 and begin close to row 5, with a few pixels left for
    // bearings and soft edges.
    surface.DrawText("Hello", UUPointBase<>(5, 110), attributes);
    UUBoxBase<> inked = Inked();
    EXPECT_LE(inked.right, 111);
    EXPECT_GE(inked.right, 105);
    EXPECT_GE(inked.top, 4);
    EXPECT_LE(inked.top, 7);
}

TEST_F(OffscreenTextTest, TextIsDrawnOnlyInsideTheClipOfEachDrawing) {
    surface.SetClipping(UUBoxBase<>(0, 0, 40, 30));
    surface.DrawText("MMMMMMMM", UUPointBase<>(30, 5), attributes);
    UUBoxBase<> first = Inked();
    // The text is wider than the clip, so its ink must come near the clip's right edge at 30
    // without passing it. The lower limit keeps a drawing that shows nothing from passing.
    EXPECT_GT(first.right, 20);
    EXPECT_LE(first.right, 30);
    // A text crossing two dirty boxes is drawn in the second as well.
    surface.SetClipping(UUBoxBase<>(0, 60, 40, 90));
    surface.DrawText("MMMMMMMM", UUPointBase<>(30, 5), attributes);
    UUBoxBase<> both = Inked();
    EXPECT_GT(both.right, 80);
    EXPECT_LE(both.right, 90);
    // Columns 30 to 59 lie between the two clips and under the same text, so ink there would mean
    // that one drawing had escaped its clip.
    for (int16_t v = 0; v < 40; ++v)
        for (int16_t h = 30; h < 60; ++h)
            ASSERT_EQ(PixelAt(surface, h, v), 0u) << h << ", " << v;
}

TEST_F(OffscreenTextTest, AFontTheCallerOpenedStaysOpenAfterText) {
    surface.OpenFont(&font);
    surface.DrawText("abc", UUPointBase<>(30, 5), attributes);
    // DrawText must leave a font it found open just as it was; closing it remains the task of the
    // caller who opened it.
    EXPECT_EQ(surface.GetFont(), &font);
    EXPECT_TRUE(font.IsOpen());
    surface.CloseFont();
    EXPECT_FALSE(font.IsOpen());
    EXPECT_FALSE(surface.IsFontOpen());
}

TEST_F(OffscreenTextTest, TextFollowsTheOrigin) {
    surface.SetOrigin(UUPointBase<>(100, 1000));
    surface.SetClipping(surface.GetBounds());
    // Less the origin this is row 30, column 10, the same place as in the unmoved test, so the
    // limits below are plain pixel positions.
    surface.DrawText("Hello", UUPointBase<>(130, 1010), attributes);
    UUBoxBase<> inked = Inked();
    EXPECT_GE(inked.left, 9);
    EXPECT_LE(inked.left, 12);
    EXPECT_LE(inked.bottom, 31);
}

namespace {

// A 12 by 16 picture of red, green and blue bands with invisible corners, run-encoded
// and packed, as the face of a button.
TestPicture BandedPicture() {
    uint32_t const bands[3] = {0x00E02020, 0x0020C020, 0x002040E0};
    std::vector<std::vector<uint32_t>> rows(12, std::vector<uint32_t>(16));
    for (size_t v = 0; v < 12; ++v)
        for (size_t h = 0; h < 16; ++h) {
            // Marks a square of 2 by 2 pixels in each corner, such as row 1, column 15. Those
            // pixels get a top byte of 0xFF, which makes them invisible in a picture, and the
            // background must show through.
            bool corner = (v < 2 || v >= 10) && (h < 2 || h >= 14);
            // Dividing the row by 4 picks the band: rows 0 to 3 red, 4 to 7 green, 8 to 11 blue.
            rows[v][h] = corner ? 0xFF000000u : bands[v / 4];
        }
    return DirectPicture(rows, 1, true, true);
}

// An 8 by 8 arrow pointing right in greys of the picture's own palette.
TestPicture ArrowPicture() {
    std::vector<std::vector<uint8_t>> rows(8, std::vector<uint8_t>(8, 0));
    for (size_t v = 0; v < 8; ++v) {
        // The last filled column grows from 4 in row 0 to 7 in rows 3 and 4, then shrinks back to
        // 4 in row 7, which forms the tip. The two rows above and below the shaft stay 0 up to
        // column 3. Values end at 120 + 16 * 7 = 232, so they fit in a byte.
        size_t reach = v < 4 ? v + 4 : 11 - v;
        for (size_t h = 0; h <= reach; ++h)
            rows[v][h] = uint8_t(h < 4 && (v < 2 || v > 5) ? 0 : 120 + 16 * h);
    }
    return IndexedPicture(rows, false, false);
}

// The order is part of the expected image, since later shapes cover earlier ones: the background
// comes first, and the banded picture goes inside the frame drawn before it. A changed position or
// colour here needs a new reference image.
void ComposeScene(MM2DOffscreen& surface, MMFont* font) {
    surface.DrawRectangle(UUBoxBase<>(0, 0, 64, 160), {0x00303848});
    surface.DrawFilledOval(UUBoxBase<>(6, 6, 40, 60), {0x00F0C040});
    surface.DrawFramedOval(UUBoxBase<>(6, 6, 40, 60), {0x00804010}, 2);
    UUPointBase<> const star[] = {{8, 100}, {36, 112}, {16, 88}, {16, 112}, {36, 88}};
    surface.DrawPolygon(star, 5, {0x0040E0E0});
    surface.DrawLine(UUPointBase<>(44, 4), UUPointBase<>(44, 156), {0x00FFFFFF}, 1);
    surface.DrawFrame(UUBoxBase<>(4, 124, 40, 156), {0x00FF8080}, 2);
    // The low bits choose the picture in the order of loading, 0 for the bands and 1 for the
    // arrow. Source and destination are both 12 by 16, so nothing is scaled.
    MMPictureRasterizer::Draw(&surface, MMPicture(1 << 16), UUBox(0, 0, 12, 16),
                              UUBox(16, 132, 28, 148), nullptr, nullptr);
    MMPictureRasterizer::Draw(&surface, MMPicture(1 << 16 | 1), UUBox(0, 0, 8, 8),
                              UUBox(50, 8, 58, 16), nullptr, nullptr);
    // Left and right of the source box are swapped, 8 and 0, so this arrow is mirrored and points
    // left.
    MMPictureRasterizer::Draw(&surface, MMPicture(1 << 16 | 1), UUBox(0, 8, 8, 0),
                              UUBox(50, 144, 58, 152), nullptr, nullptr);
    // Replaces the arrow's greys with reds of the same strength, so index 120 becomes 0x00780000.
    // Entry 0 is kept invisible, or the arrow would get a black square around it.
    UUPalette reds;
    for (int32_t i = 0; i < 256; ++i)
        reds[i] = {i ? uint32_t(i) << 16 : 0xFF000000u};
    MMPictureRasterizer::Draw(&surface, MMPicture(1 << 16 | 1), UUBox(0, 0, 8, 8),
                              UUBox(50, 20, 58, 28), nullptr, &reds);
    MMTextAttributes attributes{font, {0x00FFFFFF}, cHorizontalAlignCenter, cVerticalAlignBaseline};
    surface.DrawText("Vistrel", UUPointBase<>(60, 80), attributes);
}

// Pixels of both images whose colour differs in any channel by more than a little.
int32_t CountDifferences(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b) {
    int32_t differing = 0;
    // Goes by the length of the first image, so the second must hold at least as many pixels.
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            int difference = int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255);
            // A difference of 8 in a channel still passes and 9 counts. Leaving the loop at the
            // first such channel counts the pixel once, even when all three differ.
            if (std::abs(difference) > 8) {
                ++differing;
                break;
            }
        }
    return differing;
}

} // namespace

// The reference image is made by running the test with VISTREL_WRITE_REFERENCE=1 and is
// checked by eye before it is committed.
TEST(MM2DOffscreenScene, ComposedSceneMatchesTheReferenceImage) {
    PictureFiles pictures;
    ASSERT_NE(pictures.Load({BandedPicture(), ArrowPicture()}, false), nullptr);
    // Declared after the picture files, so it is destroyed before them and the collections shut
    // down while the files still exist. As a destructor it also runs when a failed assertion
    // leaves the test early.
    struct ShutDown {
        ~ShutDown() { MMPictureCollection::ShutDownCollections(); }
    } shutDown;
    const char* data = std::getenv("VISTREL_TEST_DATA");
    ASSERT_NE(data, nullptr);
    std::string reference = std::string(data) + "/OffscreenScene.png";
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 64, 160));
    MMSystemFont font("DejaVu Sans", 14);
    // Without the font the text would be missing or different, so the test stops here and does not
    // report a puzzling difference in the image.
    ASSERT_TRUE(font.HasSystemFont());
    ComposeScene(*offscreen.Get(), &font);

    const char* write = std::getenv("VISTREL_WRITE_REFERENCE");
    // Only a value starting with 1 rewrites the reference; unset, empty or 0 leaves it alone. The
    // comparison below then reads the image just written.
    if (write && *write == '1') {
        ASSERT_TRUE(offscreen.Get()->WritePNG(reference.c_str()));
    }
    std::string written = ::testing::TempDir() + "OffscreenScene-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    ASSERT_TRUE(offscreen.Get()->WritePNG(written.c_str()));

    // Both buffers hold 10240 pixels, and that capacity is passed to the reader along with them.
    std::vector<uint32_t> expected(64 * 160), got(64 * 160);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(CGImageReadPNG(reference.c_str(), expected.data(), 64 * 160, &width, &height))
        << reference;
    // An image of 64 by 160 would fill the buffer just as well, so the two sides are checked
    // separately.
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 64);
    ASSERT_TRUE(CGImageReadPNG(written.c_str(), got.data(), 64 * 160, &width, &height));
    // Removed before the loop, whose assertions can leave the test and would otherwise leave the
    // file behind.
    std::remove(written.c_str());
    // Writing and reading back must keep each pixel exactly. Rows follow one another without gaps,
    // so row 2, column 5 is at 2 * 160 + 5 = 325.
    for (int32_t v = 0; v < 64; ++v)
        for (int32_t h = 0; h < 160; ++h)
            ASSERT_EQ(PixelAt(*offscreen.Get(), h, v), got[size_t(v * 160 + h)]) << h << ", " << v;
    // Text edges may differ slightly between font renderer versions; nothing else may.
    EXPECT_LE(CountDifferences(expected, got), 40);
}
