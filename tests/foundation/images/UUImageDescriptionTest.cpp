// The consistency rules of image descriptions and the conversions of the pixel types.
#include "UUImageDescription.h"

#include <gtest/gtest.h>

#include "UUBitmap.h"

namespace {

// Format and opacity are plain integers here so that a case can hold values outside the
// enumerations, such as format 5 or opacity 3.
struct SanityCase {
    const char* name;
    UUBox box;
    int32_t bytesPerPixel;
    int32_t format;
    int32_t opacity;
    bool sane;
};

class DescriptionSanity : public testing::TestWithParam<SanityCase> {};

TEST_P(DescriptionSanity, FollowsTheRulesInOrder) {
    SanityCase c = GetParam();
    // The pixel only gives the bitmap an address; nothing is drawn, so larger boxes may share it.
    unsigned char pixel[4] = {};
    UUBitmap bitmap(c.box, c.bytesPerPixel, UUBitmapFormat(c.format), UUOpacity(c.opacity), pixel,
                    0);
    EXPECT_EQ(c.sane, bitmap.IsSane());
}

// Each refused case breaks a single rule, so its name tells which check failed: a box needs at
// least one row and one column, format and opacity must be known, the bytes per pixel must suit
// the format, and RGB and 16-bit images can't be transparent or alpha.
const SanityCase cSanityCases[] = {
    {"Xrgb", UUBox(0, 0, 1, 1), 4, 0, 2, true},
    {"EightBitTransparent", UUBox(-5, -5, 1, 1), 1, 4, 1, true},
    {"EmptyWidth", UUBox(0, 3, 1, 3), 4, 0, 0, false},
    {"InvertedHeight", UUBox(2, 0, 1, 1), 4, 0, 0, false},
    {"UnknownFormat", UUBox(0, 0, 1, 1), 4, 5, 0, false},
    {"UnknownOpacity", UUBox(0, 0, 1, 1), 4, 0, 3, false},
    {"RgbTransparent", UUBox(0, 0, 1, 1), 3, 2, 1, false},
    {"SixteenBitAlpha", UUBox(0, 0, 1, 1), 2, 3, 2, false},
    {"XrgbWith24Bits", UUBox(0, 0, 1, 1), 3, 0, 0, false},
    {"Rgb", UUBox(0, 0, 1, 1), 3, 2, 0, true},
};

// The case names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DescriptionSanity, testing::ValuesIn(cSanityCases),
                         [](testing::TestParamInfo<SanityCase> const& p) {
                             return std::string(p.param.name);
                         });

TEST(PixelFormats, RgbxAndXrgbCarryOpacityAsTheComplementOfTransparency) {
    UUPixelFormat_XRGB xrgb{0x40112233};
    UUPixelFormat_RGBX rgbx = UUPixelFormat_RGBX::FromXRGB(xrgb);
    // T 0x40 is 64, so the opacity is 255 − 64 = 191, or 0xBF. Taking the complement twice gives
    // the T back exactly. Store then puts the low byte, the opacity, first.
    EXPECT_EQ(0x112233BFu, rgbx.value);
    EXPECT_EQ(xrgb, UUPixelFormat_RGBX::ToXRGB(rgbx));
    unsigned char bytes[4];
    UUPixelFormat_RGBX::Store(bytes, rgbx);
    EXPECT_EQ(0xBF, bytes[0]);
    EXPECT_EQ(0x33, bytes[1]);
    EXPECT_EQ(0x22, bytes[2]);
    EXPECT_EQ(0x11, bytes[3]);
}

TEST(PixelFormats, RgbIsTheFirstThreeBytesOfXrgb) {
    unsigned char bytes[3] = {0x33, 0x22, 0x11};
    // The bytes run blue, green, red. The format has no room for transparency, so T is 0 after
    // loading and the 0xFF is dropped on conversion.
    EXPECT_EQ(0x00112233u, UUPixelFormat_RGB::ToXRGB(UUPixelFormat_RGB::Load(bytes)).value);
    EXPECT_EQ(0x00112233u, UUPixelFormat_RGB::FromXRGB({0xFF112233}).value);
}

TEST(PixelFormats, SixteenBitsRoundEachComponent) {
    EXPECT_EQ(31 << 11 | 32 << 5, UUPixelFormat_16BIT::FromXRGB({0x00FF8000}).value);
    UUPixelFormat_XRGB middle = UUPixelFormat_16BIT::ToXRGB({uint16_t(16 << 11 | 32 << 5)});
    // Red 16 of 31 is 16 × 255 / 31 = 131.6, giving 132, and green 32 of 63 is 129.5, giving 130.
    // Full components must come back as 255, so that white stays white.
    EXPECT_EQ(132u, middle.Red());
    EXPECT_EQ(130u, middle.Green());
    UUPixelFormat_XRGB full = UUPixelFormat_16BIT::ToXRGB({uint16_t(31 << 11 | 63 << 5 | 31)});
    EXPECT_EQ(0x00FFFFFFu, full.value);
}

} // namespace
