// Reading window templates: the fields, the document-window kinds, the pad byte and
// positioning after the title, windows made from dialogs, and missing resources.
#include "MacUUWindowResource.h"

#include <string>

#include <gtest/gtest.h>

#include "MacUUDialogResource.h"
#include "ResourceFileFixture.h"

namespace {

using MacUUWindowResourceTest = ResourceFileTest;

// Reads window templates back from WIND entries, and builds a window description from a dialog
// template as well. The tests concentrate on what is derived and not simply stored: whether the
// window is a document window, and where the positioning lies after a title of variable length.
// Raw bytes are used where the data have to end at a chosen place.
TEST_F(MacUUWindowResourceTest, ReadsEveryField) {
    OpenEntries(R"({"type": "WIND", "id": 201, "window": {"bounds": [44, 20, 581, 1000],
        "procID": 4, "visible": false, "closeBox": true, "refCon": -7, "title": "Stage",
        "positioning": 12298}})");
    MacUUWindowResource window(201);
    EXPECT_EQ(UUBoxBase<>(44, 20, 581, 1000), window.GetBounds());
    EXPECT_EQ(4, window.GetProcID());
    // The two flags differ so that reading one in place of the other would show.
    EXPECT_FALSE(window.IsVisible());
    EXPECT_TRUE(window.HasCloseBox());
    EXPECT_FALSE(window.IsDocumentWindow());
    EXPECT_EQ(-7, window.GetReferenceConstant());
    EXPECT_STREQ("Stage", window.GetTitle().GetString());
    EXPECT_EQ(12298, window.GetPositioning());
}

TEST_F(MacUUWindowResourceTest, DocumentWindowsAreProcIDs0And8) {
    OpenEntries(R"({"type": "WIND", "id": 0, "window": {"bounds": [0, 0, 1, 1], "procID": 0}},
                   {"type": "WIND", "id": 4, "window": {"bounds": [0, 0, 1, 1], "procID": 4}},
                   {"type": "WIND", "id": 8, "window": {"bounds": [0, 0, 1, 1], "procID": 8}})");
    // Each resource id equals its procID, so one number both picks the template and gives the
    // expected value.
    for (int16_t procID : {0, 4, 8}) {
        SCOPED_TRACE(procID);
        MacUUWindowResource window(procID);
        EXPECT_EQ(procID, window.GetProcID());
        EXPECT_EQ(procID != 4, window.IsDocumentWindow());
    }
}

// The title's length byte sits at offset 18, so a title of even length ends at an odd
// offset and is followed by a pad byte before the positioning.
TEST_F(MacUUWindowResourceTest, PositioningFollowsThePadAfterTheTitle) {
    // With "ab" the length is at 18, the letters at 19 and 20, the pad at 21 and the positioning
    // at 22. With "abc" the letters end at 21 and the positioning follows at 22 with no pad. An
    // empty title has its pad at 19 and the positioning at 20. Where the data end before the
    // positioning, it reads as 0.
    struct Case {
        const char* name;
        std::string contents;
        int16_t positioning;
        const char* title;
    } cases[] = {
        {"even title, pad, positioning", R"("window": {"bounds": [0, 0, 1, 1], "title": "ab",
            "positioning": 10})",
         10, "ab"},
        {"odd title, positioning", R"("window": {"bounds": [0, 0, 1, 1], "title": "abc",
            "positioning": 11})",
         11, "abc"},
        {"even title ends the data", R"("window": {"bounds": [0, 0, 1, 1], "title": "ab"})", 0,
         "ab"},
        {"odd title ends the data", R"("window": {"bounds": [0, 0, 1, 1], "title": "abc"})", 0,
         "abc"},
        {"even title and pad end the data",
         R"("bytes": "0000 0000 0001 0001 0000 0100 0100 00000000 02 6162 00")", 0, "ab"},
        {"empty title, pad, positioning", R"("window": {"bounds": [0, 0, 1, 1],
            "positioning": -1})",
         -1, ""},
    };
    std::string entries;
    // The case index serves as the resource id. The count 6 is written out here and in the loop
    // below, so both must change when a case is added.
    for (int i = 0; i < 6; ++i)
        entries += std::string(i ? "," : "") + R"({"type": "WIND", "id": )" + std::to_string(i) +
                   ", " + cases[i].contents + "}";
    OpenEntries(entries);
    for (int16_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].name);
        MacUUWindowResource window(i);
        EXPECT_EQ(cases[i].positioning, window.GetPositioning());
        EXPECT_STREQ(cases[i].title, window.GetTitle().GetString());
    }
}

TEST_F(MacUUWindowResourceTest, WindowFromADialogIsNeverADocumentWindow) {
    OpenEntries(R"({"type": "DLOG", "id": 128, "dialog": {"bounds": [10, 20, 110, 320],
        "procID": 0, "visible": true, "closeBox": true, "refCon": 99, "items": 128,
        "title": "Note", "positioning": 28682}})");
    MacUUDialogResource dialog(128);
    // The fields are copied from the dialog reader, with no WIND entry present.
    MacUUWindowResource window(dialog);
    EXPECT_EQ(UUBoxBase<>(10, 20, 110, 320), window.GetBounds());
    EXPECT_EQ(0, window.GetProcID());
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.HasCloseBox());
    // A window template with procID 0 would be a document window, so the answer depends on the
    // source as well as on the number.
    EXPECT_FALSE(window.IsDocumentWindow());
    EXPECT_EQ(99, window.GetReferenceConstant());
    EXPECT_STREQ("Note", window.GetTitle().GetString());
    EXPECT_EQ(28682, window.GetPositioning());
}

TEST_F(MacUUWindowResourceTest, MissingOrCutResourceLeavesFieldsEmpty) {
    // The data hold the bounds, procID 8 and then a single byte of the two-byte visible field.
    OpenEntries(R"({"type": "WIND", "id": 1, "bytes": "0001 0002 0003 0004 0008 01"})");
    MacUUWindowResource missing(2);
    EXPECT_EQ(UUBoxBase<>(), missing.GetBounds());
    // A zero procID would mean a document window, so a missing template must not be judged by an
    // empty field alone.
    EXPECT_FALSE(missing.IsDocumentWindow());
    EXPECT_FALSE(missing.IsVisible());
    EXPECT_STREQ("", missing.GetTitle().GetString());
    MacUUWindowResource cut(1);
    EXPECT_EQ(UUBoxBase<>(1, 2, 3, 4), cut.GetBounds());
    EXPECT_EQ(8, cut.GetProcID());
    // The byte that is there is 01, but half a field does not count: reading stops at the cut, and
    // the fields before it keep their values.
    EXPECT_FALSE(cut.IsVisible());
    EXPECT_EQ(0, cut.GetPositioning());
}

} // namespace
