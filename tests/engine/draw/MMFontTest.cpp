/*
 * Checks how a font moves text from one alignment to another and what box the text covers, using a
 * font with fixed measures so that the expected numbers can be worked out by hand. MeasuredFont
 * overrides the metrics that the MMFont methods under test depend on. The adjustments come to half
 * the text width or half the cap height for each step between alignments, and GetExtents adds
 * ascent, descent and bearings around the result. The measuring methods are const, so the records
 * they keep of their calls are mutable.
 */
#include "MMFont.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Cap height 12, ascent 14, descent 4; 7 pixels a character; bearings 1 on the left and 2
// on the right; counts how often it measures.
class MeasuredFont : public MMFont {
public:
    void Open(MMFontSupport*) override {}
    void Close() override {}
    bool IsOpen() const override { return true; }
    int32_t GetCapHeight() const override { return 12; }
    int32_t GetMaxAscent() const override { return 14; }
    int32_t GetMaxDescent() const override { return 4; }
    // A length of 0 asks for the whole zero-terminated text, so an empty string still measures 0.
    int32_t GetAdvance(char const* text, int32_t length) const override {
        ++measures;
        return 7 * (length ? length : int32_t(std::strlen(text)));
    }
    int16_t GetLeftBearing(char const*) const override { return 1; }
    int16_t GetRightBearing(char const* character) const override {
        lastCharacter = *character;
        return 2;
    }
    mutable int measures = 0;
    mutable char lastCharacter = 0;
};

} // namespace

TEST(MMFontAdjust, IsTheTableOfToMinusFromAndZeroOutsideIt) {
    for (int32_t from = 0; from < 3; ++from)
        for (int32_t to = 0; to < 3; ++to)
            EXPECT_EQ(MMFont::GetAdjust(from, to), to - from) << from << " " << to;
    EXPECT_EQ(MMFont::GetAdjust(3, 0), 0);
    EXPECT_EQ(MMFont::GetAdjust(0, -1), 0);
}

TEST(MMFontAdjust, HalvesTowardsZero) {
    MeasuredFont font;
    // Centre to left moves by half of 51: -25.5 is cut to -25, giving 75, where rounding down
    // would give 74. Right to left takes the full 51.
    EXPECT_EQ(font.GetHorizontalAdjust(100, cHorizontalAlignCenter, cHorizontalAlignLeft, 51), 75);
    EXPECT_EQ(font.GetHorizontalAdjust(100, cHorizontalAlignRight, cHorizontalAlignLeft, 51), 49);
    EXPECT_EQ(font.GetHorizontalAdjust(100, cHorizontalAlignLeft, cHorizontalAlignCenter, 51), 125);
    EXPECT_EQ(font.GetVerticalAdjust(50, cVerticalAlignTop, cVerticalAlignBaseline), 62);
    EXPECT_EQ(font.GetVerticalAdjust(50, cVerticalAlignMiddle, cVerticalAlignBaseline), 56);
    EXPECT_EQ(font.GetVerticalAdjust(50, cVerticalAlignBaseline, cVerticalAlignBaseline), 50);
}

TEST(MMFontAdjust, MeasuresTheTextOnlyWhenTheAlignmentsDiffer) {
    MeasuredFont font;
    EXPECT_EQ(font.GetHorizontalAdjust(10, cHorizontalAlignLeft, cHorizontalAlignLeft, "abc", 0),
              10);
    EXPECT_EQ(font.measures, 0);
    EXPECT_EQ(font.GetHorizontalAdjust(10, cHorizontalAlignRight, cHorizontalAlignLeft, "abc", 0),
              -11);
    EXPECT_EQ(font.measures, 1);
}

TEST(MMFontExtents, CoverTheAlignedTextWithItsBearings) {
    MeasuredFont font;
    MMTextAttributes attributes;
    attributes.font = &font;
    EXPECT_EQ(font.GetExtents(nullptr, UUPointBase<>(5, 9), attributes), UUBoxBase<>(5, 9, 5, 9));
    EXPECT_EQ(font.GetExtents("", UUPointBase<>(30, 20), attributes), UUBoxBase<>(16, 20, 34, 20));
    // Points and boxes put the vertical value first. Rows run from 30 - 14 to 30 + 4, columns from
    // 20 - 1 to 20 + 28 + 2; the empty text above gets its rows but no bearings.
    EXPECT_EQ(font.GetExtents("abcd", UUPointBase<>(30, 20), attributes),
              UUBoxBase<>(16, 19, 34, 50));
    EXPECT_EQ(font.lastCharacter, 'd');
    attributes.horizontalAlign = cHorizontalAlignCenter;
    attributes.verticalAlign = cVerticalAlignTop;
    // 28 wide, centred on 20; baseline 12 below the top of the capitals.
    EXPECT_EQ(font.GetExtents("abcd", UUPointBase<>(30, 20), attributes),
              UUBoxBase<>(28, 5, 46, 36));
}

TEST(MMFontExtents, ArePlainForAFontWithoutMetrics) {
    struct BareFont : MMFont {
        void Open(MMFontSupport*) override {}
        void Close() override {}
        bool IsOpen() const override { return false; }
    } font;
    EXPECT_EQ(font.GetExtents("abc", UUPointBase<>(3, 4), MMTextAttributes()),
              UUBoxBase<>(3, 4, 3, 4));
    int16_t positions[2] = {7, 7};
    // The base class leaves the array untouched, so the first 7 must survive.
    font.GetPositions(positions, "a", 1);
    EXPECT_EQ(positions[0], 7);
}
