// Reading menu bars: the count, at most 32 ids kept, and short or missing resources.
#include "MacUUMenuBarResource.h"

#include <string>

#include <gtest/gtest.h>

#include "ResourceFileFixture.h"

namespace {

using MacUUMenuBarResourceTest = ResourceFileTest;

// Reads menu ids back from MBAR entries and checks that the reported count never exceeds the ids
// that can be read, whether the list is too long or its data too short.
TEST_F(MacUUMenuBarResourceTest, LongListKeepsItsFirst32Menus) {
    std::string ids;
    for (int i = 0; i < 40; ++i)
        ids += (i ? ", " : "") + std::to_string(1000 + i);
    // The long bar lists 40 ids from 1000 up, so the kept ones end at 1031.
    OpenEntries(R"({"type": "MBAR", "id": 225, "menus": [)" + ids + "]}," +
                R"({"type": "MBAR", "id": 200, "menus": [128, 129]})");
    MacUUMenuBarResource longBar(225);
    ASSERT_EQ(32, longBar.GetMenuCount());
    for (int16_t i = 0; i < 32; ++i)
        EXPECT_EQ(1000 + i, longBar.GetMenuID(i));
    MacUUMenuBarResource shortBar(200);
    EXPECT_EQ(2, shortBar.GetMenuCount());
    EXPECT_EQ(128, shortBar.GetMenuID(0));
    EXPECT_EQ(129, shortBar.GetMenuID(1));
}

TEST_F(MacUUMenuBarResourceTest, MissingOrShortResourceCountsWhatItHolds) {
    OpenEntries(R"({"type": "MBAR", "id": 1, "bytes": "0003 0080 0081"},
                   {"type": "MBAR", "id": 2, "bytes": "FFFF"})");
    EXPECT_EQ(0, MacUUMenuBarResource(999).GetMenuCount());
    // The count says three, but only 0080 and 0081 follow, which are 128 and 129.
    MacUUMenuBarResource cut(1);
    EXPECT_EQ(2, cut.GetMenuCount());
    EXPECT_EQ(129, cut.GetMenuID(1));
    // A count of FFFF with no ids behind it gives zero.
    EXPECT_EQ(0, MacUUMenuBarResource(2).GetMenuCount());
}

} // namespace
