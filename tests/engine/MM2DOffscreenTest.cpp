/*
 * Draws on small offscreen surfaces and reads the pixels back to check where each drawing lands. A
 * case makes a fresh surface, sets its clip or origin where that matters, draws in one plain
 * colour, and then compares either a whole box, a total count of pixels or a mask drawn in
 * characters. Boxes are written top, left, bottom, right and points v before h, while PixelAt
 * takes h before v. PixelAt counts from the surface's top left pixel whatever the origin, so the
 * box helper fits only surfaces whose bounds start at (0, 0).
 */
#include "MM2DOffscreen.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenTesting.h"
#include "Quartz2D.h"
#include "UUBitmapBlitRequest.h"
#include "UUBitmapWithPixels.h"

namespace {

// Red, green and blue fill the low three bytes and the top byte is zero, the form in which the
// expected pixels are compared.
constexpr uint32_t cRed = 0x00FF0000;
constexpr uint32_t cGreen = 0x0000FF00;

// Walks from zero to the height and width rather than from the bounds' top and left, so the count
// stays right after the origin has moved.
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
    // The total equals the box's area and the loop finds the colour on each pixel of the box, so
    // together they leave no pixel of that colour outside it. The loop alone would miss a spill.
    EXPECT_EQ(CountColour(offscreen, colour), box.GetWidth() * box.GetHeight());
    for (int32_t v = box.top; v < box.bottom; ++v)
        for (int32_t h = box.left; h < box.right; ++h)
            ASSERT_EQ(PixelAt(offscreen, h, v), colour) << h << ", " << v;
}

} // namespace

// The box is 537 rows of 980 pixels. At four bytes a pixel a row needs 980 x 4 = 3920 bytes, and
// the last pixel is h 979, v 536.
TEST(MM2DOffscreenCreate, GivesTheBoxWithPaddedRowsAndTheClipAtTheBounds) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 537, 980));
    ASSERT_TRUE(offscreen);
    EXPECT_EQ(offscreen.Get()->GetBounds(), UUBoxBase<>(0, 0, 537, 980));
    EXPECT_EQ(offscreen.Get()->GetClipping(), UUBoxBase<>(0, 0, 537, 980));
    EXPECT_EQ(offscreen.Get()->GetPixelFormat(), cFormatXRGB);
    UUBitmap bitmap;
    ASSERT_TRUE(offscreen.Get()->FillInUnclippedBitmap(&bitmap));
    EXPECT_EQ(bitmap.GetRowBytes(), 3920);
    EXPECT_EQ(PixelAt(*offscreen.Get(), 979, 536), 0u) << "new pixels start black";
    EXPECT_NE(offscreen.Get()->GetCGContextRef(), nullptr);
    EXPECT_NE(offscreen.Get()->GetGWorldPtr(), nullptr);
}

TEST(MM2DOffscreenCreate, RefusesDepthsItCannotDrawAndEmptyBoxes) {
    // A box that can be drawn in, so that a refusal in the loop can come only from the depth.
    UUBoxBase<> box(0, 0, 10, 10);
    for (int32_t depth : {8, 16, 24, 1, 0})
        EXPECT_FALSE(MM2DOffscreen::Create(depth, box, box, UUPalette())) << depth;
    // The first box has no height, since top and bottom are both 5; the second is inverted, with
    // its bottom and right before its top and left.
    EXPECT_FALSE(MakeOffscreen(UUBoxBase<>(5, 5, 5, 20)));
    EXPECT_FALSE(MakeOffscreen(UUBoxBase<>(10, 10, 0, 0)));
}

TEST(MM2DOffscreenCreate, TheGraphicsWorldDescribesTheSamePixels) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 30, 50));
    UUBitmap bitmap;
    offscreen.Get()->FillInUnclippedBitmap(&bitmap);
    GWorld* world = offscreen.Get()->GetGWorldPtr();
    ASSERT_NE(world, nullptr);
    // Equal addresses and row lengths mean that the graphics world is a second view of one block
    // of pixels, not a copy that could fall out of step.
    EXPECT_EQ(world->baseAddress, bitmap.GetBaseAddress());
    EXPECT_EQ(world->rowBytes, bitmap.GetRowBytes());
    EXPECT_EQ(world->bounds.bottom, 30);
    EXPECT_EQ(world->bounds.right, 50);
    EXPECT_EQ(world->pixelFormat, uint32_t(k32BGRAPixelFormat));
}

// The three colours differ only in the top byte: 0x00, 0xFF and 0x80. All must read back as cRed;
// blending the 0x80 one over the black start would give a darker red and fail.
TEST(MM2DOffscreenRectangle, FillsExactlyItsBoxOpaqueWhateverTheTransparencyByte) {
    for (uint32_t colour : {cRed, 0xFFFF0000u, 0x80FF0000u}) {
        UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 537, 980));
        offscreen.Get()->DrawRectangle(UUBoxBase<>(10, 20, 30, 60), {colour});
        SCOPED_TRACE(colour);
        ExpectColourExactlyIn(*offscreen.Get(), UUBoxBase<>(10, 20, 30, 60), cRed);
    }
}

TEST(MM2DOffscreenClip, EveryDrawingStaysInsideTheCurrentClipBox) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 100, 100));
    // The clip meets the rectangle in rows 10 to 14 and columns 20 to 39, so 5 x 20 = 100 pixels
    // may change.
    offscreen.Get()->SetClipping(UUBoxBase<>(0, 0, 15, 40));
    offscreen.Get()->DrawRectangle(UUBoxBase<>(10, 20, 30, 60), {cRed});
    ExpectColourExactlyIn(*offscreen.Get(), UUBoxBase<>(10, 20, 15, 40), cRed);
    // The second drawing must cover the first completely, which also shows that the clip still
    // holds after a drawing.
    offscreen.Get()->DrawRectangle(UUBoxBase<>(10, 20, 30, 60), {cGreen});
    ExpectColourExactlyIn(*offscreen.Get(), UUBoxBase<>(10, 20, 15, 40), cGreen);
}

TEST(MM2DOffscreenClip, AWiderClipAfterANarrowOneDrawsOverTheWholeWiderBox) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 100, 100));
    MM2DOffscreen& surface = *offscreen.Get();
    surface.SetClipping(UUBoxBase<>(0, 0, 10, 10));
    surface.GetCGContextRef(); // the context's own clip follows the box
    surface.SetClipping(UUBoxBase<>(20, 20, 40, 40));
    // Quartz can only narrow a context's clip by intersecting it, unless a saved state is
    // restored. The two boxes here do not overlap, so a clip merely added to the earlier one would
    // be empty and the rectangle below would leave no pixel.
    surface.GetCGContextRef();
    surface.DrawRectangle(UUBoxBase<>(0, 0, 100, 100), {cRed});
    ExpectColourExactlyIn(surface, UUBoxBase<>(20, 20, 40, 40), cRed);
}

TEST(MM2DOffscreenClip, ClippedBitmapIsBoundsMeetClipAndNothingOutside) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 100, 200));
    UUBitmap bitmap;
    // Reaches past the bounds at the top, right and nowhere else: top -10 becomes 0 and right 300
    // becomes 200, while left 150 and bottom 50 stay.
    offscreen.Get()->SetClipping(UUBoxBase<>(-10, 150, 50, 300));
    ASSERT_TRUE(offscreen.Get()->FillInClippedBitmap(&bitmap));
    EXPECT_EQ(bitmap.GetBox(), UUBoxBase<>(0, 150, 50, 200));
    offscreen.Get()->SetClipping(UUBoxBase<>(300, 300, 400, 400));
    EXPECT_FALSE(offscreen.Get()->FillInClippedBitmap(&bitmap));
}

TEST(MM2DOffscreenOrigin, ShapesAndBlitsMeetOnTheSamePixel) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 20, 30));
    MM2DOffscreen& surface = *offscreen.Get();
    surface.SetOrigin(UUPointBase<>(100, 200));
    EXPECT_EQ(surface.GetBounds(), UUBoxBase<>(100, 200, 120, 230));
    // The clip is given in the moved coordinates, so the drawing below does not depend on what the
    // earlier clip became when the origin changed.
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
    // The blit names the same box as the red rectangle above. Green replacing red at pixel (0, 0)
    // shows that both ways of drawing apply the origin alike.
    ASSERT_TRUE(request.Setup(&destination, UUBox(100, 200, 101, 201), picture.Get()));
    ASSERT_TRUE(request.Draw());
    EXPECT_EQ(PixelAt(surface, 0, 0), cGreen);

    surface.SetOrigin(UUPointBase<>(-5, -5));
    surface.SetClipping(surface.GetBounds());
    // With the origin at (-5, -5), left -4 is pixel column -4 + 5 = 1 and top -5 is row 0.
    surface.DrawRectangle(UUBoxBase<>(-5, -4, -4, -3), {cRed});
    EXPECT_EQ(PixelAt(surface, 1, 0), cRed);
}

// The path runs from the middle of the top edge clockwise through right, bottom and left, and ends
// where it began. Control points lie halfway between centre and edge: in the first case the centre
// is h (20 + 220) / 2 = 120 and the next control is (120 + 220) / 2 = 170. The third case tells
// the rounding apart: (-41 + 20) / 2 gives -10, where rounding down would give -11.
TEST(MM2DOffscreenOval, PathHalvesSixteenBitSumsTowardsZero) {
    struct Case {
        const char* name;
        UUBoxBase<> box;
        std::vector<int32_t> path; // (h, v) pairs: start, then three points a curve
    };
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
        UUPointBase<> path[MM2DOffscreen::cOvalPathPoints];
        MM2DOffscreen::GetOvalPath(c.box, path);
        std::vector<int32_t> got;
        for (UUPointBase<> const& point : path) {
            got.push_back(point.h);
            got.push_back(point.v);
        }
        // Comparing whole lists also checks the number of points: one start and four curves of
        // three make 13 points, or 26 numbers.
        EXPECT_EQ(got, c.path);
    }
}

TEST(MM2DOffscreenShapes, DrawTheirPixelMasks) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below may capture nothing. The point lists they
        // share are static for that reason.
        void (*draw)(MM2DOffscreen&);
        std::vector<std::string> mask; // from pixel (0, 0)
    };
    static const UUPointBase<> triangle[] = {{1, 1}, {1, 9}, {9, 1}};
    // Two squares, the second inside the first and wound the same way: non-zero fills both.
    static const UUPointBase<> squares[] = {{0, 0}, {0, 8}, {8, 8}, {8, 0},
                                            {2, 2}, {2, 6}, {6, 6}, {6, 2}};
    // Splits the flat list of points into outlines: the first four make the outer square, the next
    // four the inner one.
    static const int16_t squareCounts[] = {4, 4};
    // Lines straddle their path: width 2 along v 3 fills rows 2 and 3, and stops at the end points
    // without a cap. Question marks in the triangle fall where its slanted edge cuts a pixel, such
    // as h 8 in row 1.
    const Case cases[] = {
        {"point",
         [](MM2DOffscreen& s) { s.DrawPoint(UUPointBase<>(1, 2), {cRed}); },
         {"....", "..#.", "...."}},
        {"frame of width 2 centred on the box's edges",
         [](MM2DOffscreen& s) { s.DrawFrame(UUBoxBase<>(2, 2, 8, 10), {cRed}, 2); },
         {"............", ".##########.", ".##########.", ".##......##.", ".##......##.",
          ".##......##.", ".##......##.", ".##########.", ".##########.", "............"}},
        {"horizontal line of width 2",
         [](MM2DOffscreen& s) { s.DrawLine(UUPointBase<>(3, 1), UUPointBase<>(3, 7), {cRed}, 2); },
         {".........", ".........", ".######..", ".######..", "........."}},
        {"polyline of width 2 turning a corner",
         [](MM2DOffscreen& s) {
             // The corner is filled out to its outer point, the pixel at h 7 in row 0, as a mitred
             // join does.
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
        // A new surface for each case, so that no red from an earlier shape can satisfy a later
        // mask.
        UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 24, 24));
        c.draw(*offscreen.Get());
        ExpectMask(*offscreen.Get(), 0, 0, c.mask, cRed);
    }
}

TEST(MM2DOffscreenShapes, NonZeroWindingLeavesAHoleWoundTheOtherWay) {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 10, 10));
    // The outer square runs clockwise and the inner one anticlockwise, so the winding inside is 1
    // - 1 = 0 and rows and columns 2 to 5 stay unfilled.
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
    surface.DrawPolygon(nullptr, 0, {cRed});
    surface.DrawPolyline(nullptr, 0, {cRed}, 1);
    // The point lies inside the surface, so it is the missing text, not the position, that must
    // leave the pixels alone.
    surface.DrawText(nullptr, UUPointBase<>(5, 5), MMTextAttributes());
    // All 10 x 10 pixels must still hold the black they started with.
    EXPECT_EQ(CountColour(surface, 0), 100);
}
