// Tests of the filled-area selection box and caret: their bounds, upright and slanted
// painting with coverage on the edges, blending, and empty or transparent boxes.
#include "MM2DLineTextSelectionVisual.h"

#include <gtest/gtest.h>

#include "OffscreenTesting.h"

namespace {

// With the baseline at row 20, the shapes below cover rows 20 - 12 = 8 up to, but not including,
// 20 + 3 = 23.
constexpr int32_t cAscent = 12;
constexpr int32_t cDescent = 3;

class SlantedBoxTest : public ::testing::Test {
protected:
    // Clips to the whole offscreen, so that the shape's own bounds are the only limit.
    void Draw(MM2DVisual const& visual) {
        MMVisualDrawContext context{offscreen.Get(), MMRegion(offscreen->GetBounds())};
        visual.Draw(context);
    }
    uint32_t Pixel(int32_t h, int32_t v) { return PixelAt(*offscreen, h, v); }

    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 40, 60));
};

TEST_F(SlantedBoxTest, UprightCaretFillsItsThicknessAboutTheCaretColumn) {
    MM2DFilledAreaTextCaretVisual caret(cAscent, cDescent, 1, {0x00FF0000}, 2, 0.0f);
    caret.SetLocation(UUPointBase<>(20, 10));
    // Two pixels about column 10 are columns 9 and 10; right and bottom are exclusive.
    EXPECT_EQ(caret.GetBounds(), UUBoxBase<>(8, 9, 23, 11));
    Draw(caret);
    // The mask starts at row 7 and column 8, one outside the caret on each side. Its first and
    // last rows, 7 and 23, must stay empty.
    std::vector<std::string> mask(17, ".##.");
    mask.front() = mask.back() = "....";
    ExpectMask(*offscreen, 8, 7, mask, 0x00FF0000);
}

TEST_F(SlantedBoxTest, HiddenPhaseOfTheBlinkDrawsNothing) {
    MM2DFilledAreaTextCaretVisual caret(cAscent, cDescent, 1, {0x00FF0000}, 2, 0.0f);
    caret.SetLocation(UUPointBase<>(20, 10));
    // A new caret is in its visible phase, so one toggle hides it and a second one shows it again.
    caret.ToggleState();
    Draw(caret);
    EXPECT_EQ(Pixel(9, 15), 0u);
    caret.ToggleState();
    Draw(caret);
    EXPECT_EQ(Pixel(9, 15), 0x00FF0000u);
}

// A thickness of 0 and a selection whose ends meet both give a box without width, which still
// keeps its rows and its column.
TEST_F(SlantedBoxTest, EmptyShapesHaveEmptyBoundsAndDrawNothing) {
    MM2DFilledAreaTextCaretVisual caret(cAscent, cDescent, 1, {0x00FF0000}, 0, 0.0f);
    caret.SetLocation(UUPointBase<>(20, 10));
    EXPECT_EQ(caret.GetBounds(), UUBoxBase<>(8, 10, 23, 10));
    MM2DFilledAreaLineTextSelectionVisual selection(cAscent, cDescent, 1, {0x00FF0000}, 0.0f);
    selection.SetBaselineY(20);
    selection.SetSelectionRange(30, 30);
    EXPECT_EQ(selection.GetBounds(), UUBoxBase<>(8, 30, 23, 30));
    Draw(caret);
    Draw(selection);
    ExpectMask(*offscreen, 0, 0, std::vector<std::string>(40, std::string(60, '.')), 0);
}

// The top byte of the colour is the transparency, with 0 for opaque. At 0x80, red over black
// leaves 255 - 128 = 127, which is 0x7F.
TEST_F(SlantedBoxTest, TransparencyDecidesHowTheColourIsLaid) {
    struct Case {
        char const* name;
        uint32_t colour;
        uint32_t pixel;
    } const cases[] = {
        {"opaque", 0x00FF0000, 0x00FF0000},
        {"fully transparent paints nothing", 0xFF00FF00, 0x00000000},
        {"half transparent blends and leaves the pixel opaque", 0x80FF0000, 0x007F0000},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh offscreen for each case, since blending depends on what is already there.
        offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 40, 60));
        MM2DFilledAreaLineTextSelectionVisual selection(cAscent, cDescent, 1, {c.colour}, 0.0f);
        selection.SetBaselineY(20);
        selection.SetSelectionRange(30, 10); // caret before the anchor
        Draw(selection);
        EXPECT_EQ(Pixel(10, 10), c.pixel);
        EXPECT_EQ(Pixel(29, 22), c.pixel);
        EXPECT_EQ(Pixel(30, 10), 0u);
    }
}

// A slant of 12 degrees: the slope is tan(-12°), top shift -3, bottom shift 1.
TEST_F(SlantedBoxTest, SlantedSelectionShiftsEachRowWithCoveredEdges) {
    MM2DFilledAreaLineTextSelectionVisual selection(cAscent, cDescent, 1, {0x00FFFFFF}, 12.0f);
    selection.SetBaselineY(20);
    selection.SetSelectionRange(10, 30);
    // The box widens to 10 - 3 = 7 on the left and 30 + 1 = 31 on the right.
    EXPECT_EQ(selection.GetBounds(), UUBoxBase<>(8, 7, 23, 31));
    Draw(selection);
    struct Row {
        // Row 8 lies 12 above the baseline, where the shift is 12 × 0.2126 = 2.55: the edges fall
        // at about 7.45 and 27.45 and cover columns 7 and 27 in part.
        int32_t y, partialLeft, partialRight;
    } const rows[] = {{8, 7, 27}, {20, 10, 30}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(Pixel(row.partialLeft - 1, row.y), 0u);
        for (int32_t x : {row.partialLeft, row.partialRight}) {
            uint32_t pixel = Pixel(x, row.y);
            EXPECT_GT(pixel, 0u);
            EXPECT_LT(pixel, 0x00FFFFFFu);
        }
        for (int32_t x = row.partialLeft + 1; x < row.partialRight; ++x)
            EXPECT_EQ(Pixel(x, row.y), 0x00FFFFFFu) << x;
        EXPECT_EQ(Pixel(row.partialRight + 1, row.y), 0u);
    }
}

TEST_F(SlantedBoxTest, DrawingStaysInsideTheRenderersClip) {
    MM2DFilledAreaLineTextSelectionVisual selection(cAscent, cDescent, 1, {0x00FF0000}, 0.0f);
    selection.SetBaselineY(20);
    selection.SetSelectionRange(10, 30);
    // The clip ends before row 15 and column 20. The two pixels expected to be empty lie inside
    // the selection, so only the clip can have kept them so.
    MMVisualDrawContext context{offscreen.Get(), MMRegion(UUBoxBase<>(0, 0, 15, 20))};
    selection.Draw(context);
    EXPECT_EQ(Pixel(19, 14), 0x00FF0000u);
    EXPECT_EQ(Pixel(20, 14), 0u);
    EXPECT_EQ(Pixel(19, 15), 0u);
}

} // namespace
