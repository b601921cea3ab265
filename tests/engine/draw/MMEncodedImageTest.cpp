// Run-encoded images: the run layout the encoder writes, rows, spans and pixel pointers
// against the source bitmaps, byte-order conversion, and the checks of outside data.
#include "MMEncodedImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ALMemCopy.h"

namespace {

constexpr uint32_t cTransparentXRGB = 0xFF000000u;

// Pixels of a bitmap kept in a vector, rows on 32-bit boundaries.
struct TestBitmap {
    int32_t height;
    int32_t width;
    int32_t bytesPerPixel;
    int32_t rowBytes;
    std::vector<unsigned char> pixels;

    // rowBytes has to stay declared before pixels, whose size is worked out from it. The vector
    // starts zeroed, which reads as transparent at 8 bits but as opaque at 32 bits.
    TestBitmap(int32_t h, int32_t w, int32_t bytes)
        : height(h), width(w), bytesPerPixel(bytes), rowBytes((w * bytes + 3) / 4 * 4),
          pixels(size_t(rowBytes) * h) {}

    UUBitmap Bitmap() {
        return UUBitmap(UUBox(0, 0, int16_t(height), int16_t(width)), bytesPerPixel,
                        bytesPerPixel == 1 ? cFormat8Bit : cFormatXRGB,
                        bytesPerPixel == 1 ? cTransparent : cAlpha, pixels.data(), rowBytes);
    }
    unsigned char* At(int32_t h, int32_t v) {
        return pixels.data() + v * rowBytes + h * bytesPerPixel;
    }
    void Set(int32_t h, int32_t v, uint32_t value) {
        if (bytesPerPixel == 1)
            *At(h, v) = uint8_t(value);
        else
            std::memcpy(At(h, v), &value, 4);
    }
    bool IsTransparent(int32_t h, int32_t v) {
        if (bytesPerPixel == 1)
            return *At(h, v) == 0;
        // With little-endian memory this is the top byte of the value that Set copied in. A pixel
        // with 254 there still counts as opaque and must be stored.
        return At(h, v)[3] == 255;
    }
    // What unpacking gives for the pixel: the pixel itself or the fill.
    std::vector<unsigned char> Expected(int32_t h, int32_t v) {
        if (!IsTransparent(h, v))
            return std::vector<unsigned char>(At(h, v), At(h, v) + bytesPerPixel);
        return std::vector<unsigned char>(bytesPerPixel, bytesPerPixel == 1 ? 0 : 0xFF);
    }
};

// Rows of runs of transparent and opaque pixels of random lengths, with partly transparent
// 32-bit pixels among the opaque ones.
TestBitmap RandomBitmap(int32_t height, int32_t width, int32_t bytes, uint32_t seed) {
    TestBitmap bitmap(height, width, bytes);
    std::mt19937 random(seed);
    for (int32_t v = 0; v < height; ++v) {
        bool opaque = random() % 2 == 0;
        int32_t left = 0;
        for (int32_t h = 0; h < width; ++h) {
            // The counter starts at 0, so the first pixel already flips opaque and draws a length.
            // A drawn n gives a run of n + 1 pixels, since the flip waits until the counter is
            // back at 0.
            if (left-- <= 0) {
                opaque = !opaque;
                left = int32_t(random() % (random() % 4 == 0 ? 400 : 9));
            }
            // The top byte is at most 254 and the index below at least 1, so a pixel meant to be
            // opaque can't turn out transparent.
            uint32_t colour = (random() & 0x00FFFFFFu) | (uint32_t(random() % 255) << 24);
            uint32_t index = 1 + random() % 255;
            if (bytes == 1)
                bitmap.Set(h, v, opaque ? index : 0);
            else
                bitmap.Set(h, v, opaque ? colour : cTransparentXRGB | (random() & 0xFFFFFFu));
        }
    }
    return bitmap;
}

// The returned vector owns the bytes whose address the image was given, so the caller has to keep
// it while using the image. Returning it, by move or in place, leaves the buffer where it was.
std::vector<unsigned char> EncodeOrFail(TestBitmap& source, MMEncodedImage* image) {
    std::vector<unsigned char> data(65535);
    uint16_t size = image->Encode(source.Bitmap(), data.data(), uint16_t(data.size()));
    EXPECT_NE(0, size);
    data.resize(size);
    image->SetData(data.data());
    return data;
}

// The offset counts bytes. Copying the two bytes makes no demand on alignment and reads them in
// the machine's order.
uint16_t Word(std::vector<unsigned char> const& data, uint32_t offset) {
    uint16_t word;
    std::memcpy(&word, data.data() + offset, 2);
    return word;
}

void PutWord(std::vector<unsigned char>& data, uint32_t offset, uint16_t word) {
    std::memcpy(data.data() + offset, &word, 2);
}

struct RowCase {
    std::string name;
    std::vector<uint8_t> row;
    // Run lengths in turn transparent, opaque, transparent and so on, so a row that starts opaque
    // begins with a run of 0.
    std::vector<unsigned char> runs;
    std::vector<unsigned char> stored;
};

std::vector<uint8_t> Repeat(int32_t count, uint8_t value) {
    return std::vector<uint8_t>(size_t(count), value);
}

class MMEncodedImageRuns : public testing::TestWithParam<RowCase> {};

// The header of a one-row image is three words: where the runs start, where the pixels start and
// where the data end. So the runs begin at byte 6, and the words at 2 and 4 bound the pixels.
TEST_P(MMEncodedImageRuns, SplitsAnEightBitRowIntoAlternatingRuns) {
    RowCase const& c = GetParam();
    TestBitmap source(1, int32_t(c.row.size()), 1);
    std::memcpy(source.pixels.data(), c.row.data(), c.row.size());
    MMEncodedImage image;
    std::vector<unsigned char> data = EncodeOrFail(source, &image);
    uint32_t pixels = Word(data, 2);
    EXPECT_EQ(c.runs, std::vector<unsigned char>(data.begin() + 6, data.begin() + pixels));
    EXPECT_EQ(c.stored, std::vector<unsigned char>(data.begin() + pixels, data.end()));
    EXPECT_EQ(data.size(), Word(data, 4));
    EXPECT_EQ(data.size(), MMEncodedImage::FindEncodedSize(source.Bitmap()));
    EXPECT_TRUE(image.IsSane());
}

// A run length is one byte, so 300 transparent pixels become 255, an opaque run of 0 to keep the
// alternation, and 45. At 510 the two full pieces end the row, with no closing run of 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, MMEncodedImageRuns,
    testing::Values(RowCase{"Mixed", {0, 0, 5, 5, 5, 0, 0, 0, 7, 7}, {2, 3, 3, 2}, {5, 5, 5, 7, 7}},
                    RowCase{"StartsOpaque", {9, 0, 0}, {0, 1, 2}, {9}},
                    RowCase{"LongTransparent", Repeat(300, 0), {255, 0, 45}, {}},
                    RowCase{"LongOpaque", Repeat(300, 3), {0, 255, 0, 45}, Repeat(300, 3)},
                    RowCase{"ExactlyTwoPieces", Repeat(510, 0), {255, 0, 255}, {}}),
    [](testing::TestParamInfo<RowCase> const& row) { return row.param.name; });

TEST(MMEncodedImage, StoresThirtyTwoBitPixelsUnlessFullyTransparentAndAlignsThem) {
    TestBitmap source(1, 3, 4);
    source.Set(0, 0, 0xFE112233u);
    source.Set(1, 0, 0xFF445566u);
    source.Set(2, 0, cTransparentXRGB);
    MMEncodedImage image;
    std::vector<unsigned char> data = EncodeOrFail(source, &image);
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 2}),
              std::vector<unsigned char>(data.begin() + 6, data.begin() + 9));
    // The 6 header bytes and 3 run bytes end at 9, and the pixels move up to 12, the next multiple
    // of 4. One stored pixel of 4 bytes makes 16 in all.
    EXPECT_EQ(12, Word(data, 2));
    EXPECT_EQ(16u, data.size());
    EXPECT_EQ(0xFE112233u, UUPixelFormat_XRGB::Load(data.data() + 12).value);
    EXPECT_EQ(0xFFFFFFFFu, UUPixelFormat_XRGB::Load(image.GetUnpackedRowPointer0(1, 0)).value);

    TestBitmap indexed(1, 3, 1);
    indexed.Set(0, 0, 4);
    std::vector<unsigned char> indexedData = EncodeOrFail(indexed, &image);
    EXPECT_EQ(9, Word(indexedData, 2));
    EXPECT_EQ(10u, indexedData.size());
}

struct ShapeCase {
    int32_t height;
    int32_t width;
    int32_t bytes;
};

class MMEncodedImageShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(MMEncodedImageShapes, RowsSpansAndPixelPointersMatchTheSourceBitmap) {
    ShapeCase c = GetParam();
    TestBitmap source = RandomBitmap(c.height, c.width, c.bytes, uint32_t(c.height * 31 + c.width));
    MMEncodedImage image;
    std::vector<unsigned char> data = EncodeOrFail(source, &image);
    ASSERT_TRUE(image.IsSane());
    EXPECT_TRUE(MMEncodedImage::IsSafeToUnpack(data.data(), uint32_t(data.size()), c.height,
                                               c.width, c.bytes));
    EXPECT_EQ(UUBox(0, 0, int16_t(c.height), int16_t(c.width)), image.GetBox());
    std::mt19937 random(7);
    for (int32_t v = 0; v < c.height; ++v) {
        SCOPED_TRACE("row " + std::to_string(v));
        // The two rows are held at once and compared in turn, which works only if pointers 0 and 1
        // unpack into separate buffers. The second is the row below, wrapping to row 0 after the
        // last.
        const unsigned char* row = image.GetUnpackedRowPointer0(0, v);
        const unsigned char* next = image.GetUnpackedRowPointer1(0, (v + 1) % c.height);
        for (int32_t h = 0; h < c.width; ++h) {
            ASSERT_EQ(source.Expected(h, v),
                      std::vector<unsigned char>(row + h * c.bytes, row + (h + 1) * c.bytes));
            ASSERT_EQ(source.Expected(h, (v + 1) % c.height),
                      std::vector<unsigned char>(next + h * c.bytes, next + (h + 1) * c.bytes));
            const unsigned char* stored = image.GetPixelPointer({int16_t(v), int16_t(h)});
            ASSERT_EQ(source.IsTransparent(h, v), stored == nullptr);
            if (stored) {
                ASSERT_EQ(0, std::memcmp(stored, source.At(h, v), c.bytes));
            }
        }
        int32_t h1 = int32_t(random() % c.width);
        int32_t h2 = int32_t(random() % c.width);
        const unsigned char* span = image.GetUnpackedSpanPointer0(h1, h2, v);
        // The span pointer stands at h1, and the pixels towards h2 lie to its right or left. With
        // h1 = 7 and h2 = 3 the step is -1 and k runs from 0 to 4, both ends included.
        int32_t step = h2 >= h1 ? 1 : -1;
        for (int32_t k = 0; k <= (h2 - h1) * step; ++k) {
            const unsigned char* pixel = span + k * step * c.bytes;
            ASSERT_EQ(source.Expected(h1 + k * step, v),
                      std::vector<unsigned char>(pixel, pixel + c.bytes));
        }
    }
    // The estimate may decline with 0 where Encode succeeds, but a size it does give must be the
    // true one.
    uint16_t estimate = MMEncodedImage::FindEncodedSize(source.Bitmap());
    EXPECT_TRUE(estimate == data.size() || estimate == 0);
}

// The widest shapes, 4096 pixels of one byte and 1024 of four, both unpack to 4096 bytes, the
// longest row accepted. The heights stay low enough for 16-bit offsets.
INSTANTIATE_TEST_SUITE_P(Shapes, MMEncodedImageShapes,
                         testing::Values(ShapeCase{1, 1, 1}, ShapeCase{5, 37, 1},
                                         ShapeCase{40, 700, 1}, ShapeCase{3, 4096, 1},
                                         ShapeCase{1, 1, 4}, ShapeCase{7, 37, 4},
                                         ShapeCase{12, 300, 4}, ShapeCase{3, 1024, 4}),
                         [](testing::TestParamInfo<ShapeCase> const& row) {
                             return std::to_string(row.param.height) + "x" +
                                    std::to_string(row.param.width) + "at" +
                                    std::to_string(row.param.bytes * 8);
                         });

// Both spans cover columns 3 to 7 in one buffer laid out left to right; the order of the ends just
// decides where the pointer stands. Column h holds h + 1, so the right end reads 8 and the left 4.
TEST(MMEncodedImage, ASpanTakenRightToLeftStartsAtItsRightEnd) {
    TestBitmap source(2, 10, 1);
    for (int32_t h = 0; h < 10; ++h)
        source.Set(h, 1, uint32_t(h + 1));
    MMEncodedImage image;
    std::vector<unsigned char> data = EncodeOrFail(source, &image);
    const unsigned char* right = image.GetUnpackedSpanPointer0(7, 3, 1);
    EXPECT_EQ(8, *right);
    EXPECT_EQ(4, right - image.GetUnpackedSpanPointer0(3, 7, 1));
    EXPECT_EQ(4, *image.GetUnpackedSpanPointer0(3, 7, 1));
}

// The data in the other byte order, as a big-endian file holds them.
std::vector<unsigned char> InOtherOrder(std::vector<unsigned char> data, int32_t height,
                                        int32_t bytes) {
    // The pixels go first, while their offsets can still be read: word height gives the first
    // pixel, word 2 * height the end. Run bytes and one-byte pixels have no byte order to change.
    if (bytes == 4)
        ALMemSwapDWords(data.data() + Word(data, 2 * height),
                        (Word(data, 4 * height) - Word(data, 2 * height)) / 4);
    ALMemSwapWords(data.data(), 2 * height + 1);
    return data;
}

TEST(MMEncodedImage, SwappingOtherOrderDataGivesTheMachineOrderData) {
    for (int32_t bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        TestBitmap source = RandomBitmap(9, 50, bytes, 3);
        MMEncodedImage image;
        std::vector<unsigned char> data = EncodeOrFail(source, &image);
        std::vector<unsigned char> other = InOtherOrder(data, 9, bytes);
        // Without this the comparison below would also hold if neither swap did anything.
        EXPECT_NE(data, other);
        EXPECT_TRUE(
            MMEncodedImage::SwapEncodedDataBytes(other.data(), 9, bytes, uint32_t(other.size())));
        EXPECT_EQ(data, other);
    }
}

TEST(MMEncodedImage, SwappingRefusesOffsetsOutsideTheData) {
    TestBitmap source = RandomBitmap(4, 20, 4, 5);
    MMEncodedImage image;
    std::vector<unsigned char> data = EncodeOrFail(source, &image);
    // Four rows need 2 * 4 + 1 = 9 header words, 18 bytes, so 17 bytes can't hold the offsets.
    std::vector<unsigned char> header(data.begin(), data.begin() + 17);
    EXPECT_FALSE(MMEncodedImage::SwapEncodedDataBytes(header.data(), 4, 4, 17));
    std::vector<unsigned char> shortened = InOtherOrder(data, 4, 4);
    shortened.resize(shortened.size() - 4);
    EXPECT_FALSE(
        MMEncodedImage::SwapEncodedDataBytes(shortened.data(), 4, 4, uint32_t(shortened.size())));
}

TEST(MMEncodedImage, ALastRunPastTheWidthIsCutAtIt) {
    // Width 4: a transparent run of 1, then an opaque run of 9 whose last 6 pixels are
    // outside the row.
    std::vector<unsigned char> data = {6, 0, 8, 0, 17, 0, 1, 9};
    for (int32_t k = 0; k < 9; ++k)
        data.push_back(uint8_t(k + 1));
    MMEncodedImage image(UUBox(0, 0, 1, 4), 1, cFormat8Bit, cTransparent, data.data());
    // IsSafeToUnpack asks less than IsSane: an overlong last run can be unpacked because it is
    // cut, though the runs add up to 10 instead of 4.
    EXPECT_TRUE(MMEncodedImage::IsSafeToUnpack(data.data(), uint32_t(data.size()), 1, 4, 1));
    EXPECT_FALSE(image.IsSane());
    // The first call just yields the row buffer's address. After the fill with 0xAA, the second
    // call must unpack again into the same place, and the bytes after the fourth show whether it
    // wrote past the width.
    unsigned char* buffer = const_cast<unsigned char*>(image.GetUnpackedRowPointer0(0, 0));
    std::memset(buffer, 0xAA, 16);
    image.GetUnpackedRowPointer0(0, 0);
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 2, 3, 0xAA, 0xAA}),
              std::vector<unsigned char>(buffer, buffer + 6));
    EXPECT_EQ(nullptr, image.GetPixelPointer({0, 4}));
}

TEST(MMEncodedImage, RowsWiderThanTheRowBufferAreRefused) {
    struct Case {
        int32_t width;
        int32_t bytes;
        bool fits;
    };
    for (Case c :
         {Case{4096, 1, true}, Case{4097, 1, false}, Case{1024, 4, true}, Case{1025, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.bytes));
        TestBitmap source(1, c.width, c.bytes);
        MMEncodedImage image;
        std::vector<unsigned char> data(65535);
        uint16_t size = image.Encode(source.Bitmap(), data.data(), 65535);
        EXPECT_EQ(c.fits, size != 0);
        // The same data with the width in the description.
        std::vector<unsigned char> made = {6, 0, 6, 0, 0, 0};
        // An all-transparent row: for width 1024 the lengths are 255 four times and 4, with opaque
        // runs of 0 between them.
        for (int32_t left = c.width; left > 0; left -= 255)
            made.insert(made.end(), {uint8_t(std::min(left, 255)), 0});
        // The last transparent run ends the row, so the 0 added after it goes.
        made.pop_back();
        PutWord(made, 2, uint16_t(made.size()));
        PutWord(made, 4, uint16_t(made.size()));
        EXPECT_EQ(c.fits, MMEncodedImage::IsSafeToUnpack(made.data(), uint32_t(made.size()), 1,
                                                         c.width, c.bytes));
        MMEncodedImage described(UUBox(0, 0, 1, int16_t(c.width)), c.bytes,
                                 c.bytes == 1 ? cFormat8Bit : cFormatXRGB, cTransparent,
                                 made.data());
        EXPECT_EQ(c.fits, described.IsSane());
    }
}

TEST(MMEncodedImage, TruncatedOrCorruptedDataAreNotSafeToUnpack) {
    for (int32_t bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        const int32_t height = 6;
        TestBitmap source = RandomBitmap(height, 40, bytes, 11);
        MMEncodedImage image;
        std::vector<unsigned char> data = EncodeOrFail(source, &image);
        // Any cut puts the end offset beyond the data or breaks the header itself, so even one
        // missing byte must be refused.
        for (size_t size = 0; size < data.size(); ++size) {
            std::vector<unsigned char> cut(data.begin(), data.begin() + size);
            ASSERT_FALSE(
                MMEncodedImage::IsSafeToUnpack(cut.data(), uint32_t(size), height, 40, bytes))
                << size;
        }
        for (int32_t word = 0; word <= 2 * height; ++word) {
            std::vector<unsigned char> corrupt = data;
            PutWord(corrupt, 2 * word, uint16_t(data.size() + 1));
            EXPECT_FALSE(MMEncodedImage::IsSafeToUnpack(corrupt.data(), uint32_t(corrupt.size()),
                                                        height, 40, bytes))
                << word;
        }
        // With zeros from the header to the first pixel, the runs add up to 0 and never reach the
        // width of 40, while the offsets remain good.
        std::vector<unsigned char> zeroRuns = data;
        std::memset(zeroRuns.data() + MMEncodedImage::GetHeaderSize(height), 0,
                    Word(data, 2 * height) - MMEncodedImage::GetHeaderSize(height));
        EXPECT_FALSE(MMEncodedImage::IsSafeToUnpack(zeroRuns.data(), uint32_t(zeroRuns.size()),
                                                    height, 40, bytes));
    }
}

TEST(MMEncodedImage, EncodeFailsWhenTheBufferIsShortOrTheFormatIsAnother) {
    TestBitmap source = RandomBitmap(5, 30, 4, 13);
    MMEncodedImage image;
    std::vector<unsigned char> full = EncodeOrFail(source, &image);
    for (size_t size = 0; size < full.size(); ++size) {
        std::vector<unsigned char> buffer(size + 1);
        ASSERT_EQ(0, image.Encode(source.Bitmap(), buffer.data(), uint16_t(size))) << size;
    }
    unsigned char rgb[3 * 4] = {};
    UUBitmap other(UUBox(0, 0, 1, 4), 3, cFormatRGB, cOpaque, rgb, 12);
    std::vector<unsigned char> buffer(256);
    EXPECT_EQ(0, image.Encode(other, buffer.data(), 256));
    EXPECT_EQ(0, MMEncodedImage::FindEncodedSize(other));
}

TEST(MMEncodedImage, TheSizeEstimateRefusesLongRowsAndLargeTotals) {
    // Encoded, this row would take 12 + 1200 = 1212 bytes, and Encode accepts rows of up to 1024
    // such pixels, so the 0 comes from a tighter limit of the estimate on row length.
    TestBitmap wide(1, 300, 4);
    for (int32_t h = 0; h < 300; ++h)
        wide.Set(h, 0, 0x00102030u);
    EXPECT_EQ(0, MMEncodedImage::FindEncodedSize(wide.Bitmap()));
    // The zeroed pixels count as opaque here: 6 header bytes, runs of 0 and 250, then 250 * 4
    // bytes.
    TestBitmap narrow(1, 250, 4);
    EXPECT_EQ(6u + 2u + 1000u, MMEncodedImage::FindEncodedSize(narrow.Bitmap()));
    TestBitmap tall(200, 400, 1);
    // Index 0 would be transparent and cost almost nothing, whereas 200 * 400 = 80000 stored bytes
    // exceed what 16 bits can state.
    std::fill(tall.pixels.begin(), tall.pixels.end(), 1);
    EXPECT_EQ(0, MMEncodedImage::FindEncodedSize(tall.Bitmap()));
}

} // namespace
