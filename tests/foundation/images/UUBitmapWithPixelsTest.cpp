// Bitmaps that own their pixels: row bytes, block size and alignment, and the refusals.
#include "UUBitmapWithPixels.h"

#include <gtest/gtest.h>

#include "ALMemtools.h"

namespace {

struct CreateCase {
    const char* name;
    UUBitmapFormat format;
    int16_t width;
    // The expected bytes from one row to the next, padding included.
    int32_t rowBytes;
};

class BitmapCreate : public testing::TestWithParam<CreateCase> {};

TEST_P(BitmapCreate, RoundsRowsToWholeWordsAndAlignsTheFirstRow) {
    CreateCase c = GetParam();
    // The box has 5 rows and starts at column 7 and row -3, so the addresses also depend on
    // subtracting its corner.
    UUOwned<UUBitmapWithPixels> bitmap =
        UUBitmapWithPixels::Create(UUBox(-3, 7, 2, int16_t(7 + c.width)), c.format, cOpaque,
                                   ALMemtools::defaultUnsafeAllocator);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(c.rowBytes, bitmap->GetRowBytes());
    EXPECT_TRUE(bitmap->IsSane());
    uintptr_t base = reinterpret_cast<uintptr_t>(bitmap->GetBaseAddress());
    uintptr_t block = reinterpret_cast<uintptr_t>(bitmap->GetAllocation());
    EXPECT_EQ(0u, base % 32);
    // Moving up to a multiple of 32 skips at most 31 bytes. The difference is unsigned, so a base
    // before the block would wrap to a huge number and fail here too.
    EXPECT_LT(base - block, 32u);
    // The last byte of the last row lies in the block: 5 rows plus 32 bytes were asked for.
    bitmap->GetPixelAddress(6 + c.width, 1)[0] = 1;
}

// Rows are rounded up to a multiple of 4: three RGB pixels take 9 bytes and get 12, three 16-bit
// ones take 6 and get 8. Five XRGB pixels take 20 and need no padding.
const CreateCase cCreateCases[] = {
    {"Rgb3Wide", cFormatRGB, 3, 12},
    {"SixteenBit3Wide", cFormat16Bit, 3, 8},
    {"EightBit1Wide", cFormat8Bit, 1, 4},
    {"Xrgb5Wide", cFormatXRGB, 5, 20},
};

INSTANTIATE_TEST_SUITE_P(Cases, BitmapCreate, testing::ValuesIn(cCreateCases),
                         [](testing::TestParamInfo<CreateCase> const& p) {
                             return std::string(p.param.name);
                         });

TEST(UUBitmapWithPixels, AnUnknownFormatGivesAnInsaneBitmapWithoutRowBytes) {
    UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
        UUBox(0, 0, 4, 4), UUBitmapFormat(9), cOpaque, ALMemtools::defaultUnsafeAllocator);
    // The result is not null here, unlike for a refused box, so a caller has to ask IsSane to
    // notice the unknown format.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(0, bitmap->GetBytesPerPixel());
    EXPECT_EQ(0, bitmap->GetRowBytes());
    EXPECT_FALSE(bitmap->IsSane());
}

TEST(UUBitmapWithPixels, RefusesEmptyInvertedAndUnallocatableBoxes) {
    ALAllocator* allocator = ALMemtools::defaultUnsafeAllocator;
    // In turn: no rows, a right edge left of the left one, and a bottom above the top.
    EXPECT_FALSE(UUBitmapWithPixels::Create(UUBox(0, 0, 0, 5), cFormatXRGB, cOpaque, allocator));
    EXPECT_FALSE(UUBitmapWithPixels::Create(UUBox(0, 5, 5, 4), cFormatXRGB, cOpaque, allocator));
    EXPECT_FALSE(UUBitmapWithPixels::Create(UUBox(9, 0, 4, 5), cFormatXRGB, cOpaque, allocator));
    // 65535 × 65535 pixels of 4 bytes do not fit in a 32-bit count.
    EXPECT_FALSE(UUBitmapWithPixels::Create(UUBox(-32768, -32768, 32767, 32767), cFormatXRGB,
                                            cOpaque, allocator));
}

TEST(UUBitmapWithPixels, AWideBoxIsMeasuredWithoutWrapping) {
    // 40000 columns: a 16-bit difference would be negative.
    UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
        UUBox(0, -20000, 1, 20000), cFormat8Bit, cOpaque, ALMemtools::defaultUnsafeAllocator);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(40000, bitmap->GetRowBytes());
    EXPECT_TRUE(bitmap->IsSane());
}

TEST(UUBitmapWithPixels, ABitmapWithoutAnAllocationReleasesNothing) {
    unsigned char pixels[16];
    // The pixels are on the stack and the allocation is null, so the destructor has nothing to
    // give back. The row bytes follow from 2 pixels of 4 bytes.
    UUBitmapWithPixels bitmap(UUBox(0, 0, 2, 2), 4, cFormatXRGB, cOpaque, pixels, nullptr);
    EXPECT_EQ(8, bitmap.GetRowBytes());
    EXPECT_EQ(nullptr, bitmap.GetAllocation());
}

} // namespace
