// The bilinear blitters' column table and row loops: where the columns sample and which of
// them repeat the last source column, and every vector kernel against the portable rows on
// wide random blits (scaled up and down, mirrored, clipped), for every source kind and
// destination format of the opaque filtered members.
#include "UUBlitBilinear.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlitTesting.h"
#include "UUBlitScalar.h"

namespace {

// Where one destination column samples: the distance in bytes from the starting source pixel,
// negative when mirrored, and the 14-bit fraction towards the neighbour on the right.
struct Column {
    int32_t offset;
    uint32_t fraction;
};

std::vector<Column> ColumnsOf(UUBilinearColumnTable const& table, int32_t width) {
    std::vector<Column> columns;
    for (int32_t k = 0; k < width; ++k)
        columns.push_back({table.View().offsets[k], table.View().fractions[k]});
    return columns;
}

TEST(UUBilinearColumnTable, ScalingUpRepeatsTheLastSourceColumnAtTheEnd) {
    // A source 4 pixels wide scaled up to 7: step 8192, the last column on source column 3.
    UUBilinearColumnTable table;
    // The arguments are the starting fraction, the step, the last source column counted from the
    // starting one, the number of destination columns, the bytes per pixel and the kernel.
    ASSERT_TRUE(table.Prepare(0, 8192, 3, 7, 4, UUBilinearBestKernel()));
    std::vector<Column> columns = ColumnsOf(table, 7);
    // Column 5 lies at 5 * 8192 = 40960, which is source column 2 with fraction 8192, so its
    // offset is 2 * 4 = 8 bytes.
    const int32_t offsets[7] = {0, 0, 4, 4, 8, 8, 12};
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(offsets[k], columns[size_t(k)].offset) << "column " << k;
        EXPECT_EQ(k & 1 ? 8192u : 0u, columns[size_t(k)].fraction) << "column " << k;
    }
    // The paired range is half-open and holds the columns that have a right neighbour. Column 6
    // sits on the last source column and has to repeat it, so the range ends before it.
    EXPECT_EQ(0, table.View().pairedBegin);
    EXPECT_EQ(6, table.View().pairedEnd);
}

TEST(UUBilinearColumnTable, AMirroredBlitFromTheLastColumnRepeatsItAtTheStart) {
    // Mirrored from the last source column leftwards, 3 bytes a pixel.
    UUBilinearColumnTable table;
    // The blit starts on the last source column, so that column is 0 counted from the start, and
    // the offsets run downwards. Destination column 0 alone has no right neighbour, and the range
    // begins at 1.
    ASSERT_TRUE(table.Prepare(0, -16384, 0, 5, 3, cBilinearPortable));
    std::vector<Column> columns = ColumnsOf(table, 5);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(-3 * k, columns[size_t(k)].offset) << "column " << k;
    EXPECT_EQ(1, table.View().pairedBegin);
    EXPECT_EQ(5, table.View().pairedEnd);
}

TEST(UUBilinearColumnTable, ColumnsAllOnTheLastSourceColumnPairNone) {
    UUBilinearColumnTable table;
    ASSERT_TRUE(table.Prepare(100, 0, 0, 3, 4, cBilinearSSE2));
    // An empty range is shown by equal ends, whatever their value. The fractions are filled in all
    // the same.
    EXPECT_EQ(table.View().pairedBegin, table.View().pairedEnd);
    EXPECT_EQ(100u, table.View().fractions[2]);
}

TEST(UUBilinearColumnTable, WideBlitsTakeTheirTableFromTheHeap) {
    UUBilinearColumnTable table;
    ASSERT_TRUE(table.Prepare(5, 16384 + 3, 5000, 3000, 4, cBilinearAVX2));
    // The last position is 49144618, source column 2999 with fraction 5 + 2999 * 3 = 9002. The
    // last source column, 5000, is not reached, so all 3000 columns are paired.
    int32_t last = 5 + 2999 * (16384 + 3);
    EXPECT_EQ((last >> 14) * 4, table.View().offsets[2999]);
    EXPECT_EQ(uint32_t(last & 16383), table.View().fractions[2999]);
    EXPECT_EQ(3000, table.View().pairedEnd);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(table.View().weights) & 15u);
}

// --- Every kernel against the portable rows. ---------------------------------------------

using XRGB = UUPixelFormat_XRGB;
using RGBX = UUPixelFormat_RGBX;
using RGB = UUPixelFormat_RGB;
using P16 = UUPixelFormat_16BIT;
using BlitWith = void (*)(UUBilinearKernel, UUImageDescription const&, UUBitmap const&,
                          UUBlitRequest const&);

// Gives the function of each method and destination format the same pointer type, so that they fit
// in one table of cases.
template <class Method, class D>
constexpr BlitWith cWith = &UUBlitScalar_Scaled_LinearFiltered_Opaque<Method, D>::BlitWith;

using FromXRGB = UUCopyMethodOpaque<XRGB, XRGB>;
using FromRGBX = UUCopyMethodOpaque<RGBX, XRGB>;
using FromRGB = UUCopyMethodOpaque<RGB, XRGB>;
using FromPalette = UUCopyMethodPaletteOpaque<UUCopyMethodOpaque<XRGB, XRGB>>;
using FromTranslated = UUCopyMethodIndexOpaque<FromPalette>;

struct KernelCase {
    const char* name;
    UUBitmapFormat source;
    bool translates;
    UUBitmapFormat destination;
    BlitWith blit;
};

// Makes five cases for one destination, one per source kind. #D takes the argument as written, so
// the names read XRGB_P16 and the like and stay distinct between destinations.
#define UU_KERNEL_CASES(D, FORMAT)                                                                 \
    {"XRGB_" #D, cFormatXRGB, false, FORMAT, cWith<FromXRGB, D>},                                  \
        {"RGBX_" #D, cFormatRGBX, false, FORMAT, cWith<FromRGBX, D>},                              \
        {"RGB_" #D, cFormatRGB, false, FORMAT, cWith<FromRGB, D>},                                 \
        {"Palette_" #D, cFormat8Bit, false, FORMAT, cWith<FromPalette, D>}, {                      \
        "Translated_" #D, cFormat8Bit, true, FORMAT, cWith<FromTranslated, D>                      \
    }

const KernelCase cKernelCases[] = {
    UU_KERNEL_CASES(XRGB, cFormatXRGB), UU_KERNEL_CASES(RGBX, cFormatRGBX),
    UU_KERNEL_CASES(RGB, cFormatRGB), UU_KERNEL_CASES(P16, cFormat16Bit)};

#undef UU_KERNEL_CASES

class EveryKernel : public testing::TestWithParam<KernelCase> {};

struct Random {
    explicit Random(uint32_t seed) : generator(seed) {}
    int32_t Between(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(generator);
    }
    // Random bytes will do for pixels here, since the members under test are opaque and do not
    // depend on particular values of t.
    void Fill(std::vector<unsigned char>& bytes) {
        for (unsigned char& byte : bytes)
            byte = (unsigned char)Between(0, 255);
    }
    std::mt19937 generator;
};

// A random source box of the image, reversed in a direction now and then.
UUBox SourceBox(Random& random, UUBox const& image) {
    // The ranges leave at least one row and one column. Each direction is then reversed in one
    // draw out of four.
    int16_t left = int16_t(random.Between(image.left, image.right - 1));
    int16_t right = int16_t(random.Between(left + 1, image.right));
    int16_t top = int16_t(random.Between(image.top, image.bottom - 1));
    int16_t bottom = int16_t(random.Between(top + 1, image.bottom));
    if (random.Between(0, 3) == 0)
        std::swap(left, right);
    if (random.Between(0, 3) == 0)
        std::swap(top, bottom);
    return UUBox(top, left, bottom, right);
}

TEST_P(EveryKernel, DrawsWhatThePortableRowsDraw) {
    KernelCase c = GetParam();
    Random random(uint32_t(c.source * 10 + c.destination + (c.translates ? 100 : 0)));
    UUPalette palette;
    unsigned char translation[256];
    for (int32_t i = 0; i < 256; ++i) {
        // Between returns a signed number, so 31 random bits are doubled and the low bit comes
        // from i. This also fills the top byte of the palette entries.
        palette[i] = {uint32_t(random.Between(0, 0x7FFFFFFF)) * 2u + uint32_t(i & 1)};
        translation[i] = (unsigned char)random.Between(0, 255);
    }
    for (int32_t trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        TestImage source(
            c.source, cOpaque,
            UUBox(0, 0, int16_t(random.Between(1, 24)), int16_t(random.Between(1, 90))),
            random.Between(0, 3) == 0);
        TestImage destination(c.destination, cOpaque, UUBox(0, 0, 9, 80), false, 2);
        random.Fill(source.pixels);
        random.Fill(destination.pixels);
        // Destination boxes from a column wide to beyond the bitmap, so that some are clipped.
        int16_t left = int16_t(random.Between(-10, 20)), top = int16_t(random.Between(-3, 3));
        UUBox box(top, left, int16_t(top + random.Between(1, 12)),
                  int16_t(left + random.Between(1, 100)));
        UUBitmapBlitRequest request;
        request.SetColorMap(&palette);
        request.SetTranslation(c.translates ? translation : nullptr);
        // A box that misses the destination is skipped, not drawn again, so fewer than 40 trials
        // may reach the comparison.
        if (!request.Setup(&destination.bitmap, box, &source.bitmap,
                           SourceBox(random, source.bitmap.GetBox())))
            continue;
        std::vector<unsigned char> before = destination.pixels;
        // The blitter is called directly, not through Draw, so the kernel can be named. The
        // request supplies the mapping and the clipped area, and a request of equal sizes goes
        // through the filtering rows as well.
        c.blit(cBilinearPortable, source.bitmap, request.GetDestination(), request);
        std::vector<unsigned char> portable = destination.pixels;
        // Kernels that the processor lacks are skipped, as running them would fail on an unknown
        // instruction. The destination is restored before each one, so that bytes left over from
        // an earlier kernel cannot hide a pixel that was not written.
        for (UUBilinearKernel kernel : {cBilinearSSE2, cBilinearSSSE3, cBilinearAVX2}) {
            if (!UUBilinearKernelAvailable(kernel))
                continue;
            destination.pixels = before;
            c.blit(kernel, source.bitmap, request.GetDestination(), request);
            ASSERT_EQ(portable, destination.pixels)
                << "kernel " << kernel << ", steps " << request.GetStepH() << ", "
                << request.GetStepV();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OpaqueMembers, EveryKernel, testing::ValuesIn(cKernelCases),
                         [](testing::TestParamInfo<KernelCase> const& p) {
                             return std::string(p.param.name);
                         });

TEST(UUBilinearKernel, TheBestKernelIsAvailableAndThePortableOneAlwaysIs) {
    EXPECT_TRUE(UUBilinearKernelAvailable(cBilinearPortable));
    // The best kernel is used without a further check, as in the first column table test, so it
    // has to be one that this processor can run.
    EXPECT_TRUE(UUBilinearKernelAvailable(UUBilinearBestKernel()));
}

} // namespace
