// Palettes: opacity classes, equality, streaming with byte order, byte swapping and the
// conversions to and from colour tables.
#include "UUPalette.h"

#include <vector>

#include <gtest/gtest.h>

#include "UUMemory.h"

namespace {

// Adding the index makes all entries differ, so a misplaced entry shows. With a low byte of 0 the
// sum stays within blue and leaves the transparency as given.
UUPalette Uniform(uint32_t value) {
    UUPalette palette;
    for (int32_t i = 0; i < 256; ++i)
        palette[i] = {value + uint32_t(i)};
    return palette;
}

// All entries get everyT, then the one at index special gets specialT.
struct OpacityCase {
    const char* name;
    uint32_t everyT;
    int32_t special;
    uint32_t specialT;
    bool opaque, transparent, alpha;
};

class PaletteOpacity : public testing::TestWithParam<OpacityCase> {};

// A palette is opaque when each T is 0, transparent when T is 0 or 255 with at least one 255, and
// alpha as soon as one T lies between.
TEST_P(PaletteOpacity, SortsIntoExactlyOneClass) {
    OpacityCase c = GetParam();
    UUPalette palette = Uniform(c.everyT << 24);
    palette[c.special] = {c.specialT << 24 | 0x123456};
    EXPECT_EQ(c.opaque, palette.IsOpaquePalette());
    EXPECT_EQ(c.transparent, palette.IsTransparentPalette());
    EXPECT_EQ(c.alpha, palette.IsAlphaPalette());
}

// The deciding entry sits at index 0 in one case and at 255 in another, so a scan that misses
// either end fails. In the last case a T of 1 among invisible entries is enough for alpha.
const OpacityCase cOpacityCases[] = {
    {"AllOpaque", 0, 7, 0, true, false, false},
    {"OneInvisible", 0, 0, 255, false, true, false},
    {"AllInvisible", 255, 3, 255, false, true, false},
    {"OnePartlyTransparent", 0, 255, 128, false, false, true},
    {"PartlyAmongInvisible", 255, 9, 1, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, PaletteOpacity, testing::ValuesIn(cOpacityCases),
                         [](testing::TestParamInfo<OpacityCase> const& p) {
                             return std::string(p.param.name);
                         });

TEST(UUPalette, PalettesDifferingInOneTransparencyByteAreNotEqual) {
    UUPalette a = Uniform(0x00102030), b = a;
    EXPECT_TRUE(a == b);
    // The change is in the top byte of the last entry, which a comparison of colours alone or one
    // that stops early would miss.
    b[255] = {b[255].value | 0x01000000};
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

TEST(UUPalette, WriteAndReadInTheMachinesOrder) {
    UUPalette written = Uniform(0x80FF0000), read = Uniform(0);
    std::vector<unsigned char> bytes(1024);
    UUMemory stream(bytes.data(), int32_t(bytes.size()));
    ASSERT_TRUE(UUPalette::Write(stream, &written));
    // The first entry is 0x80FF0000, stored low byte first as 00, 00, FF, 80.
    EXPECT_EQ(0x00, bytes[0]);
    EXPECT_EQ(0x80, bytes[3]);
    UUReadOnlyMemory input(bytes.data(), int32_t(bytes.size()));
    // A palette carries no order mark of its own, so the reader has to be told the order before
    // Read.
    input.SetByteOrder(UUReader::cMachineByteOrder);
    ASSERT_TRUE(UUPalette::Read(input, &read));
    EXPECT_TRUE(read == written);
}

TEST(UUPalette, ReadingTheOtherByteOrderSwapsEachEntry) {
    std::vector<unsigned char> bytes(1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (unsigned char)i;
    UUReadOnlyMemory input(bytes.data(), int32_t(bytes.size()));
    input.SetByteOrder(UUReader::cMachineByteOrder == UUReader::cLittleEndian
                           ? UUReader::cBigEndian
                           : UUReader::cLittleEndian);
    UUPalette palette;
    ASSERT_TRUE(UUPalette::Read(input, &palette));
    // The bytes 0, 1, 2, 3 read in big-endian order on a little-endian machine make 0x00010203.
    // Swapping the palette reverses each entry's four bytes again.
    EXPECT_EQ(0x00010203u, palette[0].value);
    UUPalette::SwapBytes(&palette);
    EXPECT_EQ(0x03020100u, palette[0].value);
}

TEST(UUPalette, AShortStreamLeavesEveryEntryZero) {
    // 400 bytes would fill 100 entries, but a palette needs 1024. The failure clears the whole
    // palette, so neither the entries that could be read nor the old values remain.
    std::vector<unsigned char> bytes(400, 0xAB);
    UUReadOnlyMemory input(bytes.data(), int32_t(bytes.size()));
    UUPalette palette = Uniform(0x11111111);
    EXPECT_FALSE(UUPalette::Read(input, &palette));
    EXPECT_NE(0, input.GetError());
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(0u, palette[i].value) << i;
}

TEST(UUPalette, FillsAColourTableWithoutTransparency) {
    UUPalette palette = Uniform(0);
    palette[0] = {0x7FFF8001};
    CTabHandle table = palette.CreateColorTable();
    ASSERT_NE(nullptr, table);
    // ctSize holds the last index, not the count, so 256 entries give 255.
    EXPECT_EQ(255, (*table)->ctSize);
    EXPECT_EQ(0, (*table)->ctFlags);
    ColorSpec first = (*table)->ctTable[0];
    EXPECT_EQ(0, first.value);
    // Components widen from 8 to 16 bits by × 257, so 0xFF reaches exactly 65535. The entry's T of
    // 0x7F has no place in the table.
    EXPECT_EQ(65535, first.rgb.red);
    EXPECT_EQ(128 * 257, first.rgb.green);
    EXPECT_EQ(257, first.rgb.blue);
    EXPECT_EQ(200, (*table)->ctTable[200].value);
    CTabHandle second = palette.CreateColorTable();
    // The seed identifies a table's contents to QuickDraw, so two tables must not share one.
    EXPECT_NE((*table)->ctSeed, (*second)->ctSeed);
    // CreateColorTable hands its handle to the caller, who has to dispose of it.
    DisposeCTable(second);
    DisposeCTable(table);
}

TEST(UUPalette, ConvertsTheHighBytesOfTheTablesColours) {
    CTabHandle table = NewCTabHandle(sizeof(ColorTable));
    ASSERT_NE(nullptr, table);
    (*table)->ctSize = 15;
    // The low bytes differ from the high ones to show that they are dropped, and the value of 99
    // shows that an entry's position decides its index.
    for (int32_t i = 0; i < 16; ++i)
        (*table)->ctTable[i] = {99, {0xAB01, 0x12FE, 0xFF77}};
    UUPalette palette = Uniform(0x44000000);
    palette.ConvertFromCTabHandle(table);
    EXPECT_EQ(0x00AB12FFu, palette[0].value);
    EXPECT_EQ(0x00AB12FFu, palette[15].value);
    // The table holds entries 0 to 15. Those beyond it keep their old colour and transparency.
    EXPECT_EQ(0x44000000u + 16, palette[16].value);
    EXPECT_EQ(0x44000000u + 255, palette[255].value);
    (*table)->ctSize = -1;
    // A last index of −1 means no entries, and the palette stays as it was.
    palette.ConvertFromCTabHandle(table);
    EXPECT_EQ(0x00AB12FFu, palette[0].value);
    DisposeCTable(table);
}

TEST(UUPalette, OpaquePalettesSurviveTheRoundTripThroughAColourTable) {
    UUPalette palette;
    // The mask matters from i = 254 on, where i × 0x010305 passes 24 bits and would set the
    // transparency byte.
    for (int32_t i = 0; i < 256; ++i)
        palette[i] = {uint32_t(i * 0x010305) & 0x00FFFFFF};
    CTabHandle table = palette.CreateColorTable();
    ASSERT_NE(nullptr, table);
    // Starting from invisible entries shows that the conversion sets T to 0. The colours return
    // exactly, because the high byte of v × 257 is v.
    UUPalette back = Uniform(0xFF000000);
    back.ConvertFromCTabHandle(table);
    EXPECT_TRUE(back == palette);
    DisposeCTable(table);
}

} // namespace
