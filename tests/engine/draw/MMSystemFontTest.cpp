/*
 * Checks how a system font measures, draws and moves its cursor while open and while closed, on an
 * offscreen 60 high and 200 wide made afresh for each test. Either the surface opens the font,
 * with CloseFont ending that use, or a test calls the font's own Open and Close. Glyph sizes vary
 * with the installed font, so measurements are held to ranges or compared with each other. Tests
 * that need real glyphs depend on cFontName being installed.
 */
#include "MMSystemFont.h"

#include <cstring>

#include <gtest/gtest.h>

#include "MM2DRenderer.h"
#include "OffscreenTesting.h"

namespace {

constexpr const char* cFontName = "DejaVu Sans";

struct SystemFontTest : ::testing::Test {
    UUOwned<MM2DOffscreen> offscreen = MakeOffscreen(UUBoxBase<>(0, 0, 60, 200));
    MM2DOffscreen& surface = *offscreen.Get();
};

} // namespace

TEST_F(SystemFontTest, AMissingFontKeepsTheDefaultsAndDrawsNothing) {
    MMSystemFont font("No Such Font Anywhere", 12);
    EXPECT_FALSE(font.HasSystemFont());
    surface.OpenFont(&font);
    EXPECT_TRUE(font.IsOpen());
    EXPECT_EQ(font.GetCapHeight(), 10);
    EXPECT_EQ(font.GetMaxAscent(), 10);
    EXPECT_EQ(font.GetMaxDescent(), 10);
    EXPECT_EQ(font.GetLineSpacing(), 10);
    // The default advance is 10 for the whole string, not 10 for each of its five letters, while
    // empty text still measures 0.
    EXPECT_EQ(font.GetAdvance("Hello", 0), 10);
    EXPECT_EQ(font.GetAdvance("", 0), 0);
    EXPECT_EQ(font.GetLeftBearing("H"), 0);
    surface.CloseFont();
    // The font is closed again by now, so DrawText gets it only through these attributes.
    MMTextAttributes attributes{&font, {0x00FFFFFF}, cHorizontalAlignLeft, cVerticalAlignBaseline};
    surface.DrawText("Hello", UUPointBase<>(30, 10), attributes);
    ExpectMask(surface, 0, 0, {std::string(200, '.')}, 0);
    for (int32_t v = 0; v < 60; ++v)
        for (int32_t h = 0; h < 200; ++h)
            ASSERT_EQ(PixelAt(surface, h, v), 0u);
}

TEST_F(SystemFontTest, ReadsTheInstalledFontsMetricsWhenOpened) {
    MMSystemFont font(cFontName, 20);
    ASSERT_TRUE(font.HasSystemFont());
    EXPECT_EQ(font.GetCapHeight(), 10) << "metrics are read on opening";
    surface.OpenFont(&font);
    EXPECT_GT(font.GetCapHeight(), 12);
    EXPECT_LT(font.GetCapHeight(), font.GetMaxAscent());
    EXPECT_GT(font.GetMaxDescent(), 2);
    EXPECT_GE(font.GetLineSpacing(), font.GetMaxAscent() + font.GetMaxDescent() - 1);
    EXPECT_EQ(font.GetAdvance("", 0), 0);
    int32_t ab = font.GetAdvance("ab", 0);
    EXPECT_GT(ab, 15);
    // A count of 2 measures just the first two characters, so "cdef" adds nothing; a count of 0
    // measures the whole string.
    EXPECT_EQ(font.GetAdvance("abcdef", 2), ab);
    // Two characters give three positions: the start, the boundary between them and the end. The
    // array therefore needs one entry more than the text, and the -1 fill shows that each entry
    // was written.
    int16_t positions[3] = {-1, -1, -1};
    font.GetPositions(positions, "ab", 0);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], font.GetAdvance("a", 0));
    EXPECT_EQ(positions[2], ab);
    // The left-side bearing of 'a' is under two pixels at this size: whole pixels, not the
    // fraction of a fixed-point value.
    EXPECT_GE(font.GetLeftBearing("a"), 0);
    EXPECT_LE(font.GetLeftBearing("a"), 2);
    EXPECT_EQ(font.GetRightBearing("a"), 0);
    surface.CloseFont();
}

TEST_F(SystemFontTest, OpensNestAndClosedFontsAnswerSafely) {
    MMSystemFont font(cFontName, 14);
    int32_t before = font.GetAdvance("abc", 0);
    EXPECT_EQ(before, 10) << "a closed font has no surface to measure on";
    font.SetCursor(UUPointBase<>(5, 6));
    EXPECT_EQ(font.GetCursor(), UUPointBase<>());
    font.Draw(&surface, {0x00FFFFFF}, "abc", 0);
    int16_t positions[4] = {-1, -1, -1, -1};
    font.GetPositions(positions, "abc", 0);
    EXPECT_EQ(positions[0], -1);

    // Opens are counted: after two of them the first Close leaves the font open and the second
    // closes it.
    font.Open(&surface);
    font.Open(&surface);
    font.Close();
    EXPECT_TRUE(font.IsOpen());
    EXPECT_GT(font.GetAdvance("abc", 0), 10);
    font.SetCursor(UUPointBase<>(30, 40));
    EXPECT_EQ(font.GetCursor(), UUPointBase<>(30, 40));
    font.Close();
    EXPECT_FALSE(font.IsOpen());
    font.Close(); // one close too many changes nothing
    EXPECT_FALSE(font.IsOpen());
}

TEST_F(SystemFontTest, DrawingMovesTheCursorByTheAdvance) {
    MMSystemFont font(cFontName, 16);
    surface.OpenFont(&font);
    font.SetCursor(UUPointBase<>(30, 10));
    font.Draw(&surface, {0x00FFFFFF}, "Hi there", 2);
    // Points are (v, h), so the text runs along the second coordinate and v stays 30. The count of
    // 2 draws only "Hi", and the cursor moves by the width of those two letters.
    EXPECT_EQ(font.GetCursor(), UUPointBase<>(30, int16_t(10 + font.GetAdvance("Hi", 0))));
    surface.CloseFont();
}
