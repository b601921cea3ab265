// The system colour table 8: white first, the colour cube, four ramps and black last.
#include "ColorTables.h"

#include <gtest/gtest.h>

namespace {

struct EntryCase {
    int32_t index;
    uint16_t red, green, blue;
};

TEST(ColorTables, SystemTable8IsTheStandardEightBitTable) {
    CTabHandle table = GetCTable(8);
    ASSERT_NE(nullptr, table);
    // ctSize is the last index, one less than the 256 entries.
    EXPECT_EQ(255, (*table)->ctSize);
    // The cube steps down from white by 0x3333, with blue changing fastest: index = 36 * red steps
    // + 6 * green steps + blue steps. Index 214 is 36 * 5 + 6 * 5 + 4, so blue is 0xFFFF - 4 *
    // 0x3333 = 0x3333. Black would come next at 215, but stands at 255, after the ramps.
    const EntryCase cases[] = {
        {0, 0xFFFF, 0xFFFF, 0xFFFF},   {1, 0xFFFF, 0xFFFF, 0xCCCC},   {5, 0xFFFF, 0xFFFF, 0x0000},
        {6, 0xFFFF, 0xCCCC, 0xFFFF},   {35, 0xFFFF, 0x0000, 0x0000},  {36, 0xCCCC, 0xFFFF, 0xFFFF},
        {180, 0x0000, 0xFFFF, 0xFFFF}, {214, 0x0000, 0x0000, 0x3333}, {215, 0xEEEE, 0x0000, 0x0000},
        {224, 0x1111, 0x0000, 0x0000}, {225, 0x0000, 0xEEEE, 0x0000}, {235, 0x0000, 0x0000, 0xEEEE},
        {245, 0xEEEE, 0xEEEE, 0xEEEE}, {254, 0x1111, 0x1111, 0x1111}, {255, 0x0000, 0x0000, 0x0000},
    };
    for (EntryCase c : cases) {
        SCOPED_TRACE(c.index);
        ColorSpec entry = (*table)->ctTable[c.index];
        EXPECT_EQ(c.index, entry.value);
        EXPECT_EQ(c.red, entry.rgb.red);
        EXPECT_EQ(c.green, entry.rgb.green);
        EXPECT_EQ(c.blue, entry.rgb.blue);
    }
    DisposeCTable(table);
}

TEST(ColorTables, OnlyTable8IsKnownAndSeedsAreFresh) {
    EXPECT_EQ(nullptr, GetCTable(4));
    // Two calls in a row must differ.
    EXPECT_NE(GetCTSeed(), GetCTSeed());
}

} // namespace
