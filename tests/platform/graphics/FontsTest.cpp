/*
 * Checks font lookup, measuring and text drawing against the installed DejaVu fonts, which must be
 * present for these tests to pass. Fonts are looked up by name and size, and their metrics and
 * advances are compared with each other more than with fixed numbers. The drawing test ties the
 * parts together: it shows text in a bitmap context, compares the text position with the measured
 * advance and then inspects the pixels.
 */
#include "Fonts.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A font released at the end of the test.
struct HeldFont {
    // The font is null when the lookup fails, and the destructor passes that null to NSFontRelease
    // as well.
    explicit HeldFont(const char* name, float size = 12) : font(NSFontWithName(name, size)) {}
    ~HeldFont() { NSFontRelease(font); }
    NSFontRef font;
};

} // namespace

TEST(Fonts, FindsInstalledFontsByFamilyOrPostScriptNameIgnoringCase) {
    for (const char* name : {"DejaVu Sans", "dejavu sans", "DejaVuSans", "DejaVu Sans Mono"}) {
        HeldFont held(name);
        EXPECT_NE(held.font, nullptr) << name;
    }
}

TEST(Fonts, RefusesNamesNoInstalledFontHasAndSizesBelowOne) {
    for (const char* name : {"No Such Font Family", "", "Helvetica Neue Ultra Missing"}) {
        HeldFont held(name);
        EXPECT_EQ(held.font, nullptr) << name;
    }
    EXPECT_EQ(NSFontWithName(nullptr, 12), nullptr);
    EXPECT_EQ(NSFontWithName("DejaVu Sans", 0), nullptr);
    EXPECT_EQ(NSFontWithName("DejaVu Sans", -3), nullptr);
}

TEST(Fonts, MetricsScaleWithTheSize) {
    HeldFont small("DejaVu Sans", 12);
    HeldFont large("DejaVu Sans", 24);
    ASSERT_TRUE(small.font && large.font);
    NSFontMetrics a = NSFontGetMetrics(small.font);
    NSFontMetrics b = NSFontGetMetrics(large.font);
    EXPECT_GT(a.capHeight, 6.0f);
    EXPECT_LT(a.capHeight, a.ascender);
    // The descender lies below the baseline and is negative, so ascender minus descender is the
    // full height of the letters.
    EXPECT_LT(a.descender, 0.0f);
    EXPECT_GE(a.defaultLineHeight, a.ascender - a.descender - 0.01f);
    EXPECT_NEAR(b.capHeight, 2 * a.capHeight, 0.01);
    EXPECT_NEAR(b.ascender, 2 * a.ascender, 0.01);
    EXPECT_FLOAT_EQ(NSFontPointSize(large.font), 24.0f);
}

TEST(Fonts, AdvancesAddUpAndMacRomanBytesHaveGlyphs) {
    HeldFont held("DejaVu Sans", 20);
    ASSERT_TRUE(held.font);
    float a = NSFontGetAdvance(held.font, "a", 1);
    float ab = NSFontGetAdvance(held.font, "ab", 2);
    float b = NSFontGetAdvance(held.font, "b", 1);
    EXPECT_GT(a, 5.0f);
    EXPECT_NEAR(ab, a + b, 0.001);
    // The last argument decides how many bytes are measured, whatever the string holds.
    EXPECT_EQ(NSFontGetAdvance(held.font, "ab", 0), 0.0f);
    EXPECT_GT(NSFontGetAdvance(held.font, "WWW", 3), NSFontGetAdvance(held.font, "iii", 3));

    int32_t advance = 0, bearing = 0;
    // 0x8A is a with diaeresis in Mac Roman, as wide as a.
    ASSERT_EQ(OutlineMetrics(held.font, 0x8A, &advance, &bearing), noErr);
    // Advances come in 16.16 fixed point: 65536 is one unit, so 802816 would be 12.25.
    EXPECT_NEAR(advance / 65536.0, a, 0.01);
    ASSERT_EQ(OutlineMetrics(held.font, 'a', &advance, &bearing), noErr);
    EXPECT_GT(bearing, 0);
    EXPECT_LT(bearing, 4 * 65536);
    EXPECT_EQ(OutlineMetrics(nullptr, 'a', &advance, &bearing), paramErr);
}

TEST(Fonts, TextIsDrawnInTheFillColourInsideTheClipAndMovesThePosition) {
    HeldFont held("DejaVu Sans", 20);
    ASSERT_TRUE(held.font);
    const int32_t width = 80, height = 30;
    // Drawing sets the top byte to 0, so 0xFF there marks a pixel that was never touched.
    std::vector<uint32_t> pixels(size_t(width * height), 0xFF000000u);
    CGContextRef context = CGBitmapContextCreate(pixels.data(), width, height, width * 4);
    ASSERT_NE(context, nullptr);
    // A new context counts rows upwards. These two steps turn that round: y becomes 30 - y, so the
    // baseline at 22 lies 22 rows below the top.
    CGContextTranslateCTM(context, 0, height);
    CGContextScaleCTM(context, 1, -1);
    CGContextClipToRect(context, {0, 0, 40, double(height)});
    CGContextSetRGBFillColor(context, 0, 0, 1, 1);
    CGContextSetTextPosition(context, 2, 22);
    CGContextSetTextDrawingMode(context, kCGTextInvisible);
    CGContextShowTextWithFont(context, held.font, "MMMM", 4);
    EXPECT_NEAR(CGContextGetTextPosition(context).x, 2 + NSFontGetAdvance(held.font, "MMMM", 4),
                0.001);
    for (uint32_t pixel : pixels)
        ASSERT_EQ(pixel, 0xFF000000u) << "invisible text draws nothing";

    // The invisible text has moved the position on, so it is set back to the start.
    CGContextSetTextPosition(context, 2, 22);
    CGContextSetTextDrawingMode(context, kCGTextFill);
    CGContextShowTextWithFont(context, held.font, "MMMM", 4);
    int32_t blue = 0;
    for (int32_t v = 0; v < height; ++v)
        for (int32_t h = 0; h < width; ++h) {
            uint32_t pixel = pixels[size_t(v * width + h)];
            // The clip covers columns 0 to 39, so from column 40 on the background must be intact.
            if (h >= 40) {
                ASSERT_EQ(pixel, 0xFF000000u) << h << ", " << v;
            } else if (pixel != 0xFF000000u) {
                EXPECT_EQ(pixel >> 24, 0u) << "drawn pixels are opaque";
            }
            // Only fully covered pixels are pure blue; those at the edges of the letters are
            // blended with the background.
            blue += pixel == 0x000000FFu;
        }
    EXPECT_GT(blue, 20);
    CGContextRelease(context);
}
