// Reading dialog templates: the flag bytes, the item list id, the title and positioning.
#include "MacUUDialogResource.h"

#include <gtest/gtest.h>

#include "ResourceFileFixture.h"

namespace {

using MacUUDialogResourceTest = ResourceFileTest;

// Reads dialog templates back from DLOG entries: one with all fields given, one with most left
// out, and one that does not exist. The full entry sets visible and closeBox to opposite values,
// so a reader that mixed up the two flags would fail.
TEST_F(MacUUDialogResourceTest, ReadsEveryField) {
    OpenEntries(R"({"type": "DLOG", "id": 131, "dialog": {"bounds": [60, 80, 180, 420],
        "procID": 1, "visible": false, "closeBox": true, "refCon": 65536, "items": 131,
        "title": "Confirm", "positioning": 12298}},
        {"type": "DLOG", "id": 128, "dialog": {"bounds": [1, 2, 3, 4], "items": 128,
        "title": "Notice"}})");
    MacUUDialogResource dialog(131);
    EXPECT_EQ(UUBoxBase<>(60, 80, 180, 420), dialog.GetBounds());
    EXPECT_EQ(1, dialog.GetProcID());
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(dialog.HasCloseBox());
    // 65536 does not fit in 16 bits, so a reference constant cut to a short would read as 0.
    EXPECT_EQ(65536, dialog.GetReferenceConstant());
    EXPECT_EQ(131, dialog.GetItemListID());
    EXPECT_STREQ("Confirm", dialog.GetTitle().GetString());
    EXPECT_EQ(12298, dialog.GetPositioning());

    // The entry for 128 names no flags or positioning, and the fixture's defaults make it visible
    // with no close box.
    MacUUDialogResource plain(128);
    EXPECT_TRUE(plain.IsVisible());
    EXPECT_FALSE(plain.HasCloseBox());
    EXPECT_EQ(0, plain.GetPositioning());
}

TEST_F(MacUUDialogResourceTest, MissingResourceLeavesFieldsEmpty) {
    OpenEntries("");
    MacUUDialogResource dialog(128);
    EXPECT_EQ(UUBoxBase<>(), dialog.GetBounds());
    EXPECT_EQ(0, dialog.GetItemListID());
    // A missing template is not visible, unlike an entry that leaves the flag out.
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_STREQ("", dialog.GetTitle().GetString());
}

} // namespace
