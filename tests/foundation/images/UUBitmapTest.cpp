// Pixel addressing of bitmaps, clipped bitmaps and the bitmap's own sanity rules.
#include "UUBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(UUBitmap, AddressesPixelsFromTheBoxsTopLeft) {
    unsigned char pixels[20 * 80] = {};
    // The box is given as top, left, bottom, right: 20 rows of 20 columns, and 20 pixels of 4
    // bytes make the 80 row bytes. The accessors take the column before the row.
    UUBitmap bitmap(UUBox(10, 20, 30, 40), 4, cFormatXRGB, cOpaque, pixels, 80);
    EXPECT_EQ(pixels, bitmap.GetUnpackedRowPointer0(20, 10));
    EXPECT_EQ(pixels + 3 * 4 + 2 * 80, bitmap.GetUnpackedRowPointer1(23, 12));
    // The address is that of the first column given, also when the second one lies to its left.
    EXPECT_EQ(pixels + 3 * 4 + 2 * 80, bitmap.GetUnpackedSpanPointer0(23, 21, 12));
    EXPECT_EQ(pixels + 5 * 4, bitmap.GetUnpackedSpanPointer1(25, 39, 10));
}

TEST(UUBitmap, AClippedBitmapSharesThePixelsAndRowBytes) {
    unsigned char pixels[20 * 80] = {};
    UUBitmap bitmap(UUBox(10, 20, 30, 40), 4, cFormatXRGB, cAlpha, pixels, 80);
    UUBitmap clipped = bitmap.GetClippedBitmap(UUBox(12, 25, 20, 30));
    EXPECT_EQ(pixels + 5 * 4 + 2 * 80, clipped.GetBaseAddress());
    EXPECT_EQ(80, clipped.GetRowBytes());
    EXPECT_EQ(UUBox(12, 25, 20, 30), clipped.GetBox());
    EXPECT_EQ(cAlpha, clipped.GetOpacity());
    // Clipping keeps the coordinates, so column 26 of row 13 has the same address through either
    // bitmap.
    EXPECT_EQ(bitmap.GetPixelAddress(26, 13), clipped.GetPixelAddress(26, 13));
}

TEST(UUBitmap, RowBytesMayBeNegativeOrZeroButTheBaseAddressNotNull) {
    unsigned char pixels[64] = {};
    UUBox box(0, 0, 4, 4);
    // With negative row bytes the base is the last row in memory, and row 1 lies 16 bytes before
    // it. Both -15 and 12 are shorter than a row of 4 pixels.
    EXPECT_TRUE(UUBitmap(box, 4, cFormatXRGB, cOpaque, pixels + 48, -16).IsSane());
    EXPECT_FALSE(UUBitmap(box, 4, cFormatXRGB, cOpaque, pixels + 48, -15).IsSane());
    EXPECT_FALSE(UUBitmap(box, 4, cFormatXRGB, cOpaque, pixels, 12).IsSane());
    EXPECT_TRUE(UUBitmap(box, 4, cFormatXRGB, cOpaque, pixels, 0).IsSane());
    EXPECT_FALSE(UUBitmap(box, 4, cFormatXRGB, cOpaque, nullptr, 16).IsSane());
    EXPECT_EQ(pixels + 48 - 16,
              UUBitmap(box, 4, cFormatXRGB, cOpaque, pixels + 48, -16).GetPixelAddress(0, 1));
}

} // namespace
