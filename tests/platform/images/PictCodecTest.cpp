// Tests of the PICT reader and writer: exact round trips, every pixel-map layout the reader
// draws, QuickTime JPEG inside a picture, PackBits, and damaged, truncated and oversized
// pictures.
#include "PictCodec.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "JpegCodec.h"
#include "PictTesting.h"
#include "TemporaryFolder.h"

namespace {

// Each channel follows its own formula, so swapped channels, rows or columns show up as wrong
// colours. At h = 1, v = 1 red is 48, green 98 and blue 8, which gives 0x306208.
uint32_t Gradient(int h, int v) {
    return uint32_t((h * 37 + v * 11) & 255) << 16 | uint32_t((h * 5 + v * 93) & 255) << 8 |
           uint32_t((h * v + 7) & 255);
}

// The sizes are compared first, because the loops index the pixels by the expected size. A failed
// ASSERT leaves this helper at the first wrong pixel but doesn't end the calling test, whose later
// lines still run.
void ExpectPixels(const ImagePixels& pixels, int width, int height,
                  const std::function<uint32_t(int, int)>& expected) {
    ASSERT_EQ(width, pixels.width);
    ASSERT_EQ(height, pixels.height);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            ASSERT_EQ(expected(h, v), RGBAt(pixels, h, v)) << "at " << h << ", " << v;
            // The fourth byte has to be zero even where the picture carried something in its
            // place, such as the 0x7F that Direct32 writes.
            ASSERT_EQ(0u, SkippedByteAt(pixels, h, v)) << "at " << h << ", " << v;
        }
}

// Puts the limit last so that it can be left out. The default 0 isn't a limit of zero pixels: a
// frame of 32767 × 1 decodes with it.
bool Decode(const Bytes& data, ImagePixels* pixels, uint64_t maxPixels = 0) {
    return DecodePict(data.data(), data.size(), maxPixels, pixels);
}

} // namespace

// ---- Round trips ----

struct RoundTripCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold
    // letters, digits or underscores only.
    const char* name;
    int width, height;
    // Serves twice: it paints the source before encoding and gives the expected colour after
    // decoding. It must therefore depend on h and v alone.
    uint32_t (*colour)(int, int);
};

class PictRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Checks the writer against the reader, so an error that both share would pass here. The layout
// cases and the ImageMagick tests compare each side with something else.
TEST_P(PictRoundTrip, DecodesWhatWasWrittenExactly) {
    const RoundTripCase& c = GetParam();
    ImagePixels source = MakePixels(c.width, c.height, c.colour);
    EncodedImage encoded;
    ASSERT_TRUE(EncodePict(source, &encoded));
    EXPECT_TRUE(IsPictData(encoded.bytes.get(), encoded.size));
    ImagePixels decoded;
    ASSERT_TRUE(DecodePict(encoded.bytes.get(), encoded.size, 0, &decoded));
    ExpectPixels(decoded, c.width, c.height, c.colour);
}

// The multiplication wraps as unsigned arithmetic. Along a row, neighbours differ in each of the
// three channels, so no channel holds a run that PackBits could shorten.
uint32_t Noise(int h, int v) {
    return uint32_t(h * 2654435761u ^ v * 40503u) & 0xFFFFFF;
}
// One colour throughout makes the longest runs. A PackBits repeat covers 128 items at most, so 300
// equal values in a row need several of them.
uint32_t Flat(int, int) {
    return 0x336699;
}
// Red and blue swap every three pixels while green stays 0, which puts short runs and a long one
// in the same row.
uint32_t Stripes(int h, int) {
    return (h / 3) & 1 ? 0xFF0000 : 0x0000FF;
}

// At four bytes a pixel, widths 1 and 2 give 4 and 8 row bytes, the two sides of the classic rule
// that rows under 8 bytes are stored unpacked. Widths 62 and 63 give 248 and 252, the two sides of
// 250, above which a packed row's length takes two bytes instead of one.
INSTANTIATE_TEST_SUITE_P(Sizes, PictRoundTrip,
                         testing::Values(RoundTripCase{"OnePixelUnpacked", 1, 1, Gradient},
                                         RoundTripCase{"NarrowestPacked", 2, 2, Gradient},
                                         RoundTripCase{"OneByteCounts", 62, 3, Noise},
                                         RoundTripCase{"TwoByteCounts", 63, 3, Noise},
                                         RoundTripCase{"LongRuns", 300, 2, Flat},
                                         RoundTripCase{"ShortRuns", 100, 4, Stripes},
                                         RoundTripCase{"OddSizes", 37, 29, Gradient}),
                         [](const testing::TestParamInfo<RoundTripCase>& row) {
                             return row.param.name;
                         });

// Tests both sides of the boundary, since a refusal alone would also pass if the writer refused
// everything. The top bit of the rowBytes word marks a pixel map, which leaves fewer than 16 bits
// for the count.
TEST(PictCodec, WriterRefusesWidthsThatRowBytesCannotHold) {
    ImagePixels wide = MakePixels(cMaxPictWidth + 1, 1, Flat);
    EncodedImage encoded;
    EXPECT_FALSE(EncodePict(wide, &encoded));
    ImagePixels widest = MakePixels(cMaxPictWidth, 1, Flat);
    EXPECT_TRUE(EncodePict(widest, &encoded));
}

// ---- Pixel-map layouts ----

struct LayoutCase {
    const char* name;
    // Called when the test runs, not when the table is registered, so a picture is built only for
    // the case that needs it.
    std::function<Bytes()> build;
    int width, height;
    // Takes the column first and the row second, in the decoded image's own coordinates, whose
    // top-left is (0, 0).
    std::function<uint32_t(int, int)> expected;
};

class PictLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PictLayout, DrawsTheBitmap) {
    ImagePixels decoded;
    ASSERT_TRUE(Decode(GetParam().build(), &decoded));
    ExpectPixels(decoded, GetParam().width, GetParam().height, GetParam().expected);
}

namespace {

// The colours all differ, so a wrong index always shows as a wrong colour. A 2-bit map uses the
// first 4 entries, the 4-bit and 8-bit maps all 16.
const std::vector<uint32_t> cPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                        0xFF00FF, 0x808080, 0x102030, 0x405060, 0x708090, 0xA0B0C0,
                                        0xD0E0F0, 0x123456, 0x654321, 0xFFFFFF};

// The second remainder keeps 8-bit indices inside the 16-entry table. With 8 bits, h = 39 and v =
// 2 give 43 % 256 % 16 = 11, the colour 0xA0B0C0.
int IndexOf(int h, int v, int bits) {
    return (h + 2 * v) % (1 << bits) % int(cPalette.size());
}

// A 1-bit bitmap (not a pixel map): set bits are black.
Bytes OneBitBitmap(int version, uint32_t opcode, int width, int height, uint32_t rowBytes) {
    PictBuilder b(version, 0, 0, height, width);
    b.Opcode(opcode);
    // Written without the 0x8000 bit, which is what tells a plain bitmap from a pixel map under
    // the same opcode.
    b.U16(rowBytes);
    b.Box(0, 0, height, width);
    b.Placement(height, width);
    for (int v = 0; v < height; ++v) {
        // Starts from zero, so the bits past the width stay clear. With 13 pixels in 2 row bytes,
        // the last 3 bits are padding. The leftmost pixel is the top bit: row 0 sets pixels 0, 3,
        // 6, 9 and 12, which makes 0x92, 0x48.
        Bytes row(rowBytes, 0);
        for (int h = 0; h < width; ++h)
            if ((h + v) % 3 == 0)
                row[h / 8] |= uint8_t(0x80 >> (h % 8));
        // Opcode 0x98 carries PackBits rows and 0x90 stored ones, so the opcode alone decides how
        // the row is written.
        b.Row(row, rowBytes, opcode == 0x98);
    }
    return b.Finish();
}

// Repeats the condition under which OneBitBitmap sets a bit; the two must change together.
uint32_t OneBitExpected(int h, int v) {
    return (h + v) % 3 == 0 ? 0x000000 : 0xFFFFFF;
}

Bytes IndexedPixMap(uint32_t opcode, int bits, int width, int height, bool deviceOrder) {
    // Rounds the bits up to whole bytes, then the bytes up to an even number. 33 pixels of 4 bits
    // are 132 bits, so 17 bytes and then 18; 40 pixels of 8 bits stay at 40.
    uint32_t rowBytes = uint32_t((width * bits + 7) / 8 + 1) & ~1u;
    PictBuilder b(2, 0, 0, height, width);
    b.Opcode(opcode);
    // The 0x8000 bit announces a pixel map, so the reader expects the pixel-map fields and a
    // colour table before the placement.
    b.U16(0x8000 | rowBytes);
    b.PixMapFields(height, width, 0, uint32_t(bits), 1, uint32_t(bits));
    // The table has one entry for each possible index, but no more than the palette holds: 4 for 2
    // bits and 16 for 8 bits. The explicit size_t is needed because the two arguments of min have
    // different types.
    b.ColorTable(std::vector<uint32_t>(cPalette.begin(),
                                       cPalette.begin() + std::min<size_t>(1u << bits, 16)),
                 deviceOrder);
    // An odd opcode is its even neighbour plus a mask region, which follows the placement. The
    // region here is a plain rectangle of 10 bytes: its own size word and a box of 8. It covers
    // the whole bitmap, so the expected pixels are the same as without it.
    b.Placement(height, width);
    if (opcode & 1)
        b.U16(10), b.Box(0, 0, height, width);
    for (int v = 0; v < height; ++v) {
        Bytes row(rowBytes, 0);
        for (int h = 0; h < width; ++h) {
            int bit = h * bits;
            // Fills each byte from its high end. With 4 bits, pixel 0 is shifted by 4 and pixel 1
            // by 0; with 8 bits the shift is always 0.
            row[bit / 8] |= uint8_t(IndexOf(h, v, bits) << (8 - bits - bit % 8));
        }
        // Both 0x98 and 0x99 are packed, hence a comparison here and not a test for one opcode.
        b.Row(row, rowBytes, opcode >= 0x98);
    }
    return b.Finish();
}

// 16-bit pixels: x RRRRR GGGGG BBBBB, packed by words (pack type 3) or stored (1).
Bytes Direct16(uint32_t packType, int width, int height) {
    uint32_t rowBytes = uint32_t(width * 2);
    PictBuilder b(2, 0, 0, height, width);
    b.Opcode(0x9A);
    // A direct pixel map has this four-byte field before its rowBytes word; the bitmaps and
    // indexed maps above have none.
    b.U32(0xFF);
    b.U16(0x8000 | rowBytes);
    b.PixMapFields(height, width, packType, 16, 3, 5);
    // No colour table comes before the placement, because the pixels hold their colours
    // themselves.
    b.Placement(height, width);
    for (int v = 0; v < height; ++v) {
        Bytes row;
        for (int h = 0; h < width; ++h) {
            // Red follows the column and green the row, while blue is full in the first four
            // columns only, so an exchanged field can't go unnoticed. At h = 2, v = 1 the word is
            // 0x083F, stored high byte first as 08 3F.
            uint32_t word =
                uint32_t(h % 32) << 10 | uint32_t(v % 32) << 5 | uint32_t(h < 4 ? 31 : 0);
            row.push_back(uint8_t(word >> 8));
            row.push_back(uint8_t(word));
        }
        // The unit of 2 makes PackBits count and repeat whole words. Packed as single bytes, the
        // same row would have other counts, and a reader of words would misread it.
        b.Row(row, rowBytes, packType != 1, 2);
    }
    return b.Finish();
}

// Copies the top bits into the low ones, so the range ends stay exact: 0 stays 0 and 31 becomes
// 248 | 7 = 255. A value of 16 becomes 128 | 4 = 132.
uint32_t Widened(uint32_t five) {
    return five << 3 | five >> 2;
}

// Blue needs no widening call, as it is either 0 or 31 and these become 0 and 255. For h = 2, v =
// 1 the result is 0x1008FF.
uint32_t Direct16Expected(int h, int v) {
    return Widened(uint32_t(h % 32)) << 16 | Widened(uint32_t(v % 32)) << 8 | (h < 4 ? 255u : 0u);
}

// 32-bit pixels as planes (pack type 4, with an alpha plane when four components), as
// X R G B (pack type 1) or as R G B (pack type 2); packed lengths of countBytes (0: by the
// classic rule).
Bytes Direct32(uint32_t opcode, uint32_t packType, uint32_t components, int width, int height,
               int countBytes = 0) {
    // Counts four bytes a pixel whatever is really stored. Pack type 2 and the three-plane form
    // write only three, so 30 pixels say 120 row bytes but hold 90. The reader has to take the
    // real length from the pack type and the component count.
    uint32_t rowBytes = uint32_t(width * 4);
    PictBuilder b(2, 0, 0, height, width);
    b.Opcode(opcode);
    b.U32(0xFF);
    b.U16(0x8000 | rowBytes);
    b.PixMapFields(height, width, packType, 32, components, 8);
    b.Placement(height, width);
    if (opcode & 1)
        b.U16(10), b.Box(0, 0, height, width);
    for (int v = 0; v < height; ++v) {
        Bytes row;
        for (int h = 0; h < width; ++h) {
            // The pad byte of pack type 1 is 0x7F and not 0, so a reader that passed it through
            // would fail the check of the skipped byte.
            uint32_t c = Gradient(h, v);
            if (packType == 1)
                row.insert(row.end(), {0x7F, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            if (packType == 2)
                row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
        if (packType == 4) {
            // Fills the whole row with 0x7F first. The colour planes are then written over it, and
            // an alpha plane, if there is one, keeps the filler.
            row.assign(size_t(width) * components, 0x7F);
            // The colour planes come last. With 30 pixels and four components red starts at 30,
            // green at 60 and blue at 90; with three components they start at 0, 30 and 60.
            size_t red = size_t(components - 3) * size_t(width);
            for (int h = 0; h < width; ++h) {
                uint32_t c = Gradient(h, v);
                row[red + h] = uint8_t(c >> 16);
                row[red + width + h] = uint8_t(c >> 8);
                row[red + 2 * width + h] = uint8_t(c);
            }
        }
        // Only pack type 4 is compressed, byte by byte. The other two are written as they stand,
        // with no length in front.
        b.Row(row, rowBytes, packType == 4, 1, countBytes);
    }
    return b.Finish();
}

} // namespace

// The widths are chosen for their row ends. 13 and 70 leave bits unused in the last byte; 33
// pixels of 4 bits and 50 of 2 bits also leave a padding byte, to make the row even. The last case
// forces one-byte lengths with 256 row bytes, where the classic rule would expect two.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PictLayout,
    testing::Values(
        LayoutCase{"Version1BitsRect", [] { return OneBitBitmap(1, 0x90, 13, 3, 2); }, 13, 3,
                   OneBitExpected},
        LayoutCase{"Version1PackBitsRect", [] { return OneBitBitmap(1, 0x98, 70, 3, 10); }, 70, 3,
                   OneBitExpected},
        LayoutCase{"Version2PackBitsRectBitmap", [] { return OneBitBitmap(2, 0x98, 70, 3, 10); },
                   70, 3, OneBitExpected},
        LayoutCase{"Indexed8Packed", [] { return IndexedPixMap(0x98, 8, 40, 3, false); }, 40, 3,
                   [](int h, int v) { return cPalette[IndexOf(h, v, 8)]; }},
        LayoutCase{"Indexed8Stored", [] { return IndexedPixMap(0x90, 8, 40, 3, false); }, 40, 3,
                   [](int h, int v) { return cPalette[IndexOf(h, v, 8)]; }},
        LayoutCase{"Indexed4DeviceOrder", [] { return IndexedPixMap(0x98, 4, 33, 2, true); }, 33, 2,
                   [](int h, int v) { return cPalette[IndexOf(h, v, 4)]; }},
        LayoutCase{"Indexed2WithRegion", [] { return IndexedPixMap(0x99, 2, 50, 2, false); }, 50, 2,
                   [](int h, int v) { return cPalette[IndexOf(h, v, 2)]; }},
        LayoutCase{"Direct16PackedWords", [] { return Direct16(3, 40, 3); }, 40, 3,
                   Direct16Expected},
        LayoutCase{"Direct16Stored", [] { return Direct16(1, 40, 3); }, 40, 3, Direct16Expected},
        LayoutCase{"Direct32AlphaPlane", [] { return Direct32(0x9A, 4, 4, 30, 3); }, 30, 3,
                   Gradient},
        LayoutCase{"Direct32Stored", [] { return Direct32(0x9A, 1, 3, 30, 3); }, 30, 3, Gradient},
        LayoutCase{"Direct32PadDropped", [] { return Direct32(0x9A, 2, 3, 30, 3); }, 30, 3,
                   Gradient},
        LayoutCase{"Direct32WithRegion", [] { return Direct32(0x9B, 4, 3, 30, 3); }, 30, 3,
                   Gradient},
        // 256 row bytes, but 192 bytes of planes: the lengths are single bytes.
        LayoutCase{"Direct32OneByteCountsPastTheRowBytesRule",
                   [] { return Direct32(0x9A, 4, 3, 64, 3, 1); }, 64, 3, Gradient}),
    [](const testing::TestParamInfo<LayoutCase>& row) { return row.param.name; });

// The reader must know how much data each skipped opcode carries: one wrong length and it would
// take data for the next opcode, missing the bitmap at the end. Both versions are run because
// opcodes take one byte in version 1 and two in version 2.
TEST(PictCodec, SkipsDrawingThatIsNotABitmap) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        PictBuilder b(version, 0, 0, 2, 2);
        b.Opcode(0x01); // clip region
        b.U16(10);
        // The clip region is the whole frame, so the result is the same whether or not the reader
        // applies it.
        b.Box(0, 0, 2, 2);
        b.Opcode(0x20); // line
        b.Box(0, 0, 1, 1);
        b.Opcode(0x28); // long text
        b.U32(0);
        // The text's length byte. With the four bytes of position and three letters it makes 8
        // bytes, an even number, so version 2 needs no padding before its next opcode.
        b.U8(3);
        b.Append({'a', 'b', 'c'});
        b.Opcode(0xA1); // long comment
        b.U16(100);
        // The size of the comment's data, which the reader must add to the two words before it to
        // find the next opcode.
        b.U16(2);
        b.Append({1, 2});
        b.Opcode(0x31); // paint rect
        b.Box(0, 0, 2, 2);
        b.Opcode(0x90);
        b.U16(2);
        b.Box(0, 0, 2, 2);
        b.Placement(2, 2);
        // Two stored rows of two bytes. 0x80 blackens the first pixel of row 0 and 0x40 the second
        // of row 1, which is the diagonal checked below.
        b.Append({0x80, 0, 0x40, 0});
        ImagePixels decoded;
        ASSERT_TRUE(Decode(b.Finish(), &decoded));
        ExpectPixels(decoded, 2, 2, [](int h, int v) { return h == v ? 0x000000u : 0xFFFFFFu; });
    }
}

TEST(PictCodec, DrawsBitmapsAtTheirDestinationOnAWhiteFrame) {
    // A 2 × 2 black bitmap drawn at (1, 3) of a 4 × 6 frame whose top-left is (10, 20).
    PictBuilder b(2, 10, 20, 14, 26);
    b.Opcode(0x90);
    b.U16(2);
    // The bitmap's bounds, then the source and destination rectangles, written out here instead of
    // through Placement because the destination differs from the source. Boxes are given as top,
    // left, bottom, right. The destination is in the picture's coordinates: 11 - 10 = 1 down and
    // 23 - 20 = 3 across.
    b.Box(0, 0, 2, 2);
    b.Box(0, 0, 2, 2);
    b.Box(11, 23, 13, 25);
    b.U16(0);
    b.Append({0xC0, 0, 0xC0, 0});
    ImagePixels decoded;
    ASSERT_TRUE(Decode(b.Finish(), &decoded));
    // Columns 3 and 4 of rows 1 and 2 are black. The rest was never drawn, so it shows the white
    // the frame starts with.
    ExpectPixels(decoded, 6, 4, [](int h, int v) {
        return h >= 3 && h < 5 && v >= 1 && v < 3 ? 0x000000u : 0xFFFFFFu;
    });
}

TEST(PictCodec, FindsPicturesWithAndWithoutTheFileHeader) {
    for (bool header : {true, false}) {
        SCOPED_TRACE(header);
        Bytes data = OneBitBitmap(2, 0x90, 8, 1, 2);
        // Drops the 512-byte file header, which leaves the picture's own data at offset 0.
        if (!header)
            data.erase(data.begin(), data.begin() + 512);
        EXPECT_TRUE(IsPictData(data.data(), data.size()));
        ImagePixels decoded;
        EXPECT_TRUE(Decode(data, &decoded));
    }
    // Longer than the header, so there are bytes to examine both at the start and at offset 512,
    // and neither place holds a picture.
    const Bytes text(600, 'x');
    EXPECT_FALSE(IsPictData(text.data(), text.size()));
}

// ---- QuickTime JPEG inside a picture ----

namespace {

// Uses EXPECT because ASSERT can't be used in a function that returns a value.
Bytes JpegOf(int width, int height) {
    EncodedImage encoded;
    EXPECT_TRUE(EncodeJpeg(MakePixels(width, height, Gradient), &encoded));
    return ToBytes(encoded);
}

} // namespace

TEST(PictCodec, DecodesQuickTimeJpeg) {
    Bytes jpeg = JpegOf(24, 16);
    ImagePixels direct;
    // JPEG is lossy, so the reference is the same stream decoded directly and not Gradient. The
    // test then checks that the picture path changes nothing, not how good the codec is.
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), 0, &direct));
    PictBuilder b(2, 0, 0, 16, 24);
    b.QuickTime(0x6A706567, 16, 24, jpeg);
    ImagePixels decoded;
    ASSERT_TRUE(Decode(b.Finish(), &decoded));
    ExpectPixels(decoded, 24, 16, [&](int h, int v) { return RGBAt(direct, h, v); });
}

TEST(PictCodec, PlacesQuickTimeImagesByTheMatrixTranslation) {
    Bytes jpeg = JpegOf(4, 2);
    ImagePixels direct;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), 0, &direct));
    PictBuilder b(2, 0, 0, 4, 8);
    // The last two arguments move the image 3 across and 1 down. The 4 × 2 image then covers
    // columns 3 to 6 and rows 1 and 2 of the 8 × 4 frame.
    b.QuickTime(0x6A706567, 2, 4, jpeg, 3, 1);
    ImagePixels decoded;
    ASSERT_TRUE(Decode(b.Finish(), &decoded));
    ExpectPixels(decoded, 8, 4, [&](int h, int v) {
        bool inside = h >= 3 && h < 7 && v >= 1 && v < 3;
        return inside ? RGBAt(direct, h - 3, v - 1) : 0xFFFFFFu;
    });
}

// A picture whose only image can't be decoded must fail and leave the output empty, not come back
// as a blank white frame.
TEST(PictCodec, RefusesPicturesWithOnlyImagesOfOtherCodecs) {
    PictBuilder b(2, 0, 0, 2, 2);
    b.QuickTime(0x72617720, 2, 2, Bytes(16, 0)); // 'raw '
    ImagePixels decoded;
    EXPECT_FALSE(Decode(b.Finish(), &decoded));
    EXPECT_FALSE(decoded.bytes);
}

// ---- PackBits ----

struct UnpackCase {
    const char* name;
    Bytes packed;
    // The row length in bytes, and the size in bytes of the item that the counts refer to: 1 for
    // bytes, 2 for words.
    size_t outLength, unit;
    bool ok;
    // Left empty in the refused cases, where it isn't compared.
    Bytes expected;
};

class PackBitsUnpack : public testing::TestWithParam<UnpackCase> {};

TEST_P(PackBitsUnpack, UnpacksOrRefuses) {
    const UnpackCase& c = GetParam();
    // Prefilled with a value that no expected row contains, so a byte the unpacker reports as done
    // but didn't write is caught.
    Bytes out(c.outLength, 0xEE);
    EXPECT_EQ(c.ok, UnpackBits(c.packed.data(), c.packed.size(), out.data(), out.size(), c.unit));
    // After a refusal the output may be partly written, so its content is checked only on success.
    if (c.ok) {
        EXPECT_EQ(c.expected, out);
    }
}

// A count byte n up to 127 is followed by n + 1 literal items; from 129 up, one item is repeated
// 257 - n times; 128 is skipped. So 0x81 repeats 128 times, 0xFE three times, and 0xFD four times,
// one too many for a row of 3. Unpacking ends when the row is full, which is why trailing bytes
// are accepted but input that runs out early is not.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PackBitsUnpack,
    testing::Values(
        UnpackCase{"Literal", {0x02, 1, 2, 3}, 3, 1, true, {1, 2, 3}},
        UnpackCase{"LongestRepeat", {0x81, 9}, 128, 1, true, Bytes(128, 9)},
        UnpackCase{"LongestLiteral",
                   [] {
                       // Count byte 127 announces 128 literals, the longest a single count can
                       // give.
                       Bytes b{0x7F};
                       for (int i = 0; i < 128; ++i)
                           b.push_back(uint8_t(i));
                       return b;
                   }(),
                   128, 1, true,
                   [] {
                       Bytes b;
                       for (int i = 0; i < 128; ++i)
                           b.push_back(uint8_t(i));
                       return b;
                   }()},
        UnpackCase{"MinusOneTwentyEightIsSkipped", {0x80, 0xFF, 7}, 2, 1, true, {7, 7}},
        UnpackCase{
            "WordRepeat", {0xFE, 0x12, 0x34}, 6, 2, true, {0x12, 0x34, 0x12, 0x34, 0x12, 0x34}},
        UnpackCase{"WordLiteral", {0x01, 1, 2, 3, 4}, 4, 2, true, {1, 2, 3, 4}},
        UnpackCase{"TrailingBytesIgnored", {0x00, 5, 0x00, 6}, 1, 1, true, {5}},
        UnpackCase{"RepeatOverflowsRow", {0xFD, 1}, 3, 1, false, {}},
        UnpackCase{"LiteralOverflowsRow", {0x03, 1, 2, 3, 4}, 3, 1, false, {}},
        UnpackCase{"LiteralPastInput", {0x03, 1, 2}, 4, 1, false, {}},
        UnpackCase{"RepeatWithoutValue", {0xFE}, 3, 1, false, {}},
        UnpackCase{"HalfAWord", {0xFF, 0x12}, 4, 2, false, {}},
        UnpackCase{"InputEndsBeforeRowIsFull", {0x00, 1}, 2, 1, false, {}},
        UnpackCase{"EmptyRow", {}, 0, 1, true, {}}),
    [](const testing::TestParamInfo<UnpackCase>& row) { return row.param.name; });

TEST(PackBits, RoundTripsWithinItsBound) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The lengths lie around the limits: nothing, one byte, short runs, a run that fills one
    // repeat (128), one that leaves a byte over (129) and one that needs three repeats (300 = 128
    // + 128 + 44).
    std::vector<Bytes> inputs = {{},           {1}, {1, 1}, {1, 1, 1}, Bytes(128, 4), Bytes(129, 4),
                                 Bytes(300, 0)};
    Bytes alternating, noisy, mixed;
    for (int i = 0; i < 300; ++i) {
        alternating.push_back(uint8_t(i & 1));
        noisy.push_back(uint8_t(random()));
        // Alternates 25 equal bytes with 25 random ones, so the packer has to change between
        // repeats and literals many times.
        mixed.push_back(i % 50 < 25 ? 3 : uint8_t(random()));
    }
    inputs.insert(inputs.end(), {alternating, noisy, mixed});
    for (const Bytes& input : inputs) {
        SCOPED_TRACE(input.size());
        // PackBits isn't told the size of its output, so the buffer must have PackBitsBound bytes
        // before the call.
        Bytes packed(PackBitsBound(input.size()));
        size_t length = PackBits(input.data(), input.size(), packed.data());
        ASSERT_LE(length, packed.size());
        Bytes unpacked(input.size());
        // Passes the packed length and not the buffer's size, so the check also shows that those
        // bytes alone fill the row.
        EXPECT_TRUE(UnpackBits(packed.data(), length, unpacked.data(), unpacked.size(), 1));
        EXPECT_EQ(input, unpacked);
    }
    Bytes packed(4);
    // 128 equal bytes must take one repeat: a count byte and the value. A packer that stopped at
    // 127 would need more.
    EXPECT_EQ(2u, PackBits(Bytes(128, 4).data(), 128, packed.data()));
}

// ---- Damaged, truncated and oversized pictures ----

TEST(PictCodec, RefusesEveryTruncation) {
    // The four pictures take different paths through the reader: a packed bitmap, packed words,
    // the writer's own output and a QuickTime image.
    std::vector<Bytes> pictures = {OneBitBitmap(1, 0x98, 70, 3, 10), Direct16(3, 40, 3)};
    EncodedImage encoded;
    ASSERT_TRUE(EncodePict(MakePixels(70, 4, Noise), &encoded));
    pictures.push_back(ToBytes(encoded));
    PictBuilder quickTime(2, 0, 0, 16, 24);
    quickTime.QuickTime(0x6A706567, 16, 24, JpegOf(24, 16));
    pictures.push_back(quickTime.Finish());
    for (const Bytes& picture : pictures) {
        // Runs from an empty input to one byte short of the whole. Even a cut after all the pixels
        // must fail, so a picture needs its end as well.
        for (size_t length = 0; length < picture.size(); ++length) {
            SCOPED_TRACE(testing::Message() << picture.size() << " cut to " << length);
            // Copies the cut into a vector of its own, so the missing bytes are really absent and
            // not just behind a shorter length.
            Bytes cut(picture.begin(), picture.begin() + ptrdiff_t(length));
            ImagePixels decoded;
            // ASSERT ends the test at the first cut that is accepted, and the trace names its
            // length; otherwise one error could repeat for hundreds of lengths.
            ASSERT_FALSE(Decode(cut, &decoded));
            ASSERT_FALSE(decoded.bytes);
        }
    }
}

struct RefusedCase {
    const char* name;
    std::function<Bytes()> build;
    // Passed to the decoder as the caller's limit. It is 0 in the cases that fail for another
    // reason.
    uint64_t maxPixels;
};

class PictRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PictRefused, FailsCleanly) {
    ImagePixels decoded;
    EXPECT_FALSE(Decode(GetParam().build(), &decoded, GetParam().maxPixels));
    EXPECT_FALSE(decoded.bytes);
}

namespace {

// The bitmap is always one valid black pixel, so the frame is the only thing that can make the
// picture fail.
Bytes BitmapInFrame(int top, int left, int bottom, int right) {
    PictBuilder b(2, top, left, bottom, right);
    b.Opcode(0x90);
    b.U16(2);
    b.Box(0, 0, 1, 1);
    b.Placement(1, 1);
    b.Append({0x80, 0});
    return b.Finish();
}

// Varies the bitmap's width and row bytes under a frame of one pixel. The row data has the length
// that rowBytes states, so the picture is never refused for being too short.
Bytes BitmapOfBounds(int left, int right, uint32_t rowBytes) {
    PictBuilder b(2, 0, 0, 1, 1);
    b.Opcode(0x90);
    b.U16(rowBytes);
    b.Box(0, left, 1, right);
    b.Placement(1, 1);
    b.Append(Bytes(rowBytes, 0));
    return b.Finish();
}

// Two pixels at four bytes each give 8 row bytes and 8 bytes of data, so the (32, 1, 3) form is
// complete and decodes. The refused cases change the fields only.
Bytes WithPixMap(uint32_t pixelSize, uint32_t packType, uint32_t components) {
    PictBuilder b(2, 0, 0, 1, 2);
    b.Opcode(0x9A);
    b.U32(0xFF);
    b.U16(0x8000 | 8);
    b.PixMapFields(1, 2, packType, pixelSize, components, 8);
    b.Placement(1, 2);
    b.Append(Bytes(8, 0));
    return b.Finish();
}

Bytes JpegClaimingWidth(uint32_t width) {
    Bytes jpeg = JpegOf(8, 8);
    // Looks for the baseline frame header, FF C0. After the marker come two bytes of length, one
    // of precision and two of height, so the width lies at offsets 7 and 8, high byte first: 40000
    // is written as 9C 40. The loop condition keeps offset 8 inside the stream.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            break;
        }
    return jpeg;
}

} // namespace

// Each picture is the accepted neighbour of a refused one, which shows that those fail for the
// value under test and not for some other flaw of the builder.
TEST(PictCodec, AcceptsSizesAtTheLimits) {
    ImagePixels decoded;
    // The limit is inclusive: 100 × 100 passes at 10000 and is refused at 9999.
    EXPECT_TRUE(Decode(BitmapInFrame(0, 0, 100, 100), &decoded, 10000));
    // 16383 + 16384 = 32767, the widest frame accepted. The negative left edge also shows that the
    // width is a difference of signed coordinates.
    EXPECT_TRUE(Decode(BitmapInFrame(0, -16384, 1, 16383), &decoded));
    EXPECT_EQ(32767, decoded.width);
    // 16 one-bit pixels exactly fill 2 row bytes; the refused case asks for 17.
    EXPECT_TRUE(Decode(BitmapOfBounds(0, 16, 2), &decoded));
    EXPECT_TRUE(Decode(WithPixMap(32, 1, 3), &decoded));
    PictBuilder b(2, 0, 0, 8, 8);
    b.QuickTime(0x6A706567, 8, 8, JpegOf(8, 8));
    EXPECT_TRUE(Decode(b.Finish(), &decoded));
}

// The values isolate one fault at a time. The tall frame is 32767 + 1 = 32768 rows, one over the
// limit. The bitmap 40000 wide has its full 5000 row bytes, so it is refused for its width and not
// for short rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictRefused,
    testing::Values(
        RefusedCase{"FrameWiderThanTheLimit", [] { return BitmapInFrame(0, -20000, 1, 20000); }, 0},
        RefusedCase{"FrameTallerThanTheLimit", [] { return BitmapInFrame(-1, 0, 32767, 1); }, 0},
        RefusedCase{"EmptyFrame", [] { return BitmapInFrame(0, 0, 0, 5); }, 0},
        RefusedCase{"InvertedFrame", [] { return BitmapInFrame(5, 5, 0, 0); }, 0},
        RefusedCase{"FrameOverThePixelLimit", [] { return BitmapInFrame(0, 0, 100, 100); }, 9999},
        RefusedCase{"BitmapWiderThanTheLimit", [] { return BitmapOfBounds(-20000, 20000, 5000); },
                    0},
        RefusedCase{"RowBytesTooFewForTheWidth", [] { return BitmapOfBounds(0, 17, 2); }, 0},
        RefusedCase{"TwentyFourBitPixels", [] { return WithPixMap(24, 0, 3); }, 0},
        RefusedCase{"UnknownPackType", [] { return WithPixMap(32, 7, 3); }, 0},
        RefusedCase{"TwoComponents", [] { return WithPixMap(32, 4, 2); }, 0},
        RefusedCase{"ColourPattern",
                    [] {
                        PictBuilder b(2, 0, 0, 1, 1);
                        b.Opcode(0x12);
                        b.U16(1);
                        return b.Finish();
                    },
                    0},
        RefusedCase{"NothingDrawn", [] { return PictBuilder(2, 0, 0, 1, 1).Finish(); }, 0},
        RefusedCase{"QuickTimeJpegWiderThanTheLimit",
                    [] {
                        PictBuilder b(2, 0, 0, 8, 8);
                        // The image description still says 8 × 8; only the JPEG's own header is
                        // too wide, so checking the description alone wouldn't catch it.
                        b.QuickTime(0x6A706567, 8, 8, JpegClaimingWidth(40000));
                        return b.Finish();
                    },
                    0},
        RefusedCase{"QuickTimeDescriptionPastItsOpcode",
                    [] {
                        PictBuilder b(2, 0, 0, 8, 8);
                        b.QuickTime(0x6A706567, 8, 8, JpegOf(8, 8));
                        Bytes data = b.Finish();
                        // The description's size, after the 68-byte header.
                        size_t at = 512 + 2 + 8 + 4 + 2 + 24 + 2 + 4 + 68;
                        // Sizes are stored high byte first, so the third byte counts units of 256.
                        // The value 0x10 makes the description claim at least 4096 bytes.
                        data[at + 2] = 0x10;
                        return data;
                    },
                    0}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return row.param.name; });

// ---- Pictures exchanged with ImageMagick ----

namespace {

// The path is fixed when the tests are built. An empty string means no tool, and SetUp then skips
// the tests.
std::string ConvertTool() {
#ifdef VISTREL_CONVERT
    return VISTREL_CONVERT;
#else
    return std::string();
#endif
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// A file that can't be opened gives no bytes, and PixelsOfPortablePixmap turns those into an empty
// image, so the size check reports it.
Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A binary portable pixmap (P6, 8-bit) of the pixels.
Bytes PortablePixmapOf(const ImagePixels& pixels) {
    std::string head =
        "P6\n" + std::to_string(pixels.width) + " " + std::to_string(pixels.height) + "\n255\n";
    Bytes out(head.begin(), head.end());
    for (int v = 0; v < pixels.height; ++v)
        for (int h = 0; h < pixels.width; ++h) {
            // A pixmap stores red, green, blue, whereas ImagePixels holds blue first, so the bytes
            // are taken from the packed colour and not copied.
            uint32_t c = RGBAt(pixels, h, v);
            out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return out;
}

// The pixels of a P6 pixmap with 8-bit samples; empty when it is not one.
ImagePixels PixelsOfPortablePixmap(const Bytes& ppm) {
    std::istringstream in(std::string(ppm.begin(), ppm.end()));
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Exactly one whitespace byte separates the header from the samples. It is read with get
    // because skipping whitespace would also swallow first samples that have values such as 10 or
    // 32.
    in.get();
    ImagePixels pixels;
    if (magic != "P6" || maximum != 255 || !AllocateImagePixels(&pixels, width, height, 0))
        return ImagePixels();
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            unsigned char* p = pixels.Pixel(h, v);
            // Separate statements keep the reads in file order, red first, while the bytes go to
            // their reversed places.
            p[2] = uint8_t(in.get());
            p[1] = uint8_t(in.get());
            p[0] = uint8_t(in.get());
            p[3] = 0;
        }
    // Reading past the end sets the stream's fail state, so a short file gives an empty image and
    // not one with false pixels. The move is written out because a conditional expression doesn't
    // move a local by itself.
    return in ? std::move(pixels) : ImagePixels();
}

class PictWithImageMagick : public testing::TestWithParam<int> {
protected:
    // A skip or failed assertion here keeps the test body from running, so the bodies can rely on
    // the tool and the folder.
    void SetUp() override {
        if (ConvertTool().empty())
            GTEST_SKIP() << "ImageMagick's convert was not found when the tests were built";
        ASSERT_TRUE(mFolder.IsValid());
    }
    // Takes names inside the folder, whose extensions tell ImageMagick the formats. The quotes
    // keep paths with spaces whole. Its messages are dropped, and the exit status alone decides
    // the result.
    bool Convert(const std::string& from, const std::string& to) {
        std::string command = "'" + ConvertTool() + "' '" + mFolder.PathOf(from) + "' '" +
                              mFolder.PathOf(to) + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }

    // googletest makes a new fixture for each test, so the fixed file names below are used in a
    // folder object of the test's own.
    TemporaryFolder mFolder;
};

} // namespace

// We read ImageMagick's pictures at 64 pixels (256 row bytes, but 192 bytes of planes, which
// it gives one-byte lengths) and at 333 (two-byte lengths). It reads ours with the classic
// lengths on both sides of the rule: 62 pixels (248 row bytes, one-byte lengths) and 333.
// Between 63 and 66 pixels it takes our two-byte lengths for one-byte ones and refuses the
// picture, so those widths are not in the table.
class PictFromImageMagick : public PictWithImageMagick {};
// A class of its own for each direction, because a value list is bound to a class and the two
// directions need different widths.
class PictToImageMagick : public PictWithImageMagick {};

TEST_P(PictToImageMagick, ReadsOurPictures) {
    ImagePixels source = MakePixels(GetParam(), 5, Gradient);
    EncodedImage encoded;
    ASSERT_TRUE(EncodePict(source, &encoded));
    ASSERT_TRUE(WriteFile(mFolder.PathOf("ours.pict"), ToBytes(encoded)));
    ASSERT_TRUE(Convert("ours.pict", "theirs.ppm"));
    // The pixmap is lossless, so the colours must match exactly after ImageMagick has read our
    // picture.
    ExpectPixels(PixelsOfPortablePixmap(ReadFile(mFolder.PathOf("theirs.ppm"))), GetParam(), 5,
                 Gradient);
}

TEST_P(PictFromImageMagick, WeReadTheirPictures) {
    ImagePixels source = MakePixels(GetParam(), 5, Gradient);
    // The source goes out as a pixmap, so our PICT writer has no part in this direction and can't
    // hide an error of the reader.
    ASSERT_TRUE(WriteFile(mFolder.PathOf("source.ppm"), PortablePixmapOf(source)));
    ASSERT_TRUE(Convert("source.ppm", "theirs.pict"));
    ImagePixels decoded;
    ASSERT_TRUE(Decode(ReadFile(mFolder.PathOf("theirs.pict")), &decoded));
    ExpectPixels(decoded, GetParam(), 5, Gradient);
}

INSTANTIATE_TEST_SUITE_P(Widths, PictToImageMagick, testing::Values(62, 333));
INSTANTIATE_TEST_SUITE_P(Widths, PictFromImageMagick, testing::Values(64, 333));
