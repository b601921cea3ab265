// Reading control templates.
#include "MacUUControlResource.h"

#include <gtest/gtest.h>

#include "ResourceFileFixture.h"

namespace {

using MacUUControlResourceTest = ResourceFileTest;

// Reads a control template back from a CNTL entry and compares each getter with the value written.
// Entries are opened before the reader is built from an id, and a second test asks for an id that
// was not opened.
TEST_F(MacUUControlResourceTest, ReadsEveryField) {
    // The negative minimum and refCon show that both keep their sign.
    OpenEntries(R"({"type": "CNTL", "id": 300, "control": {"bounds": [5, 6, 25, 106],
        "value": 3, "visible": true, "maximum": 10, "minimum": -2, "procID": 16,
        "refCon": -1, "title": "Level"}})");
    MacUUControlResource control(300);
    EXPECT_EQ(UUBoxBase<>(5, 6, 25, 106), control.GetBounds());
    EXPECT_EQ(3, control.GetValue());
    EXPECT_TRUE(control.IsVisible());
    EXPECT_EQ(10, control.GetMaximum());
    EXPECT_EQ(-2, control.GetMinimum());
    EXPECT_EQ(16, control.GetProcID());
    EXPECT_EQ(-1, control.GetReferenceConstant());
    EXPECT_STREQ("Level", control.GetTitle().GetString());
}

// The empty entry list still has to give zero, false and an empty title.
TEST_F(MacUUControlResourceTest, MissingResourceLeavesFieldsEmpty) {
    OpenEntries("");
    MacUUControlResource control(300);
    EXPECT_EQ(0, control.GetMaximum());
    EXPECT_FALSE(control.IsVisible());
    EXPECT_STREQ("", control.GetTitle().GetString());
}

} // namespace
