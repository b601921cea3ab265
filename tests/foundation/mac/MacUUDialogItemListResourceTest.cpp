// Reading dialog item lists: kinds by item type, texts and resource ids, the offset, the
// cursor, and short or missing lists.
#include "MacUUDialogItemListResource.h"

#include <string>

#include <gtest/gtest.h>

#include "ResourceFileFixture.h"

namespace {

using List = MacUUDialogItemListResource;
using MacUUDialogItemListResourceTest = ResourceFileTest;

// Builds dialog item lists from readable items or raw bytes and reads them back in two ways.
// GetItem looks at an item by index, while GetControlInfo hands out one item per call in list
// order, so the list object carries a cursor and the order of those calls matters. The offset goes
// in when the list is built and shows up in the boxes handed out. The later tests cover the end of
// the list, the mapping from item type to kind, and data shorter than its count.
TEST_F(MacUUDialogItemListResourceTest, MixedListWithAnOffset) {
    OpenEntries(R"({"type": "DITL", "id": 128, "items": [
        {"type": "text", "bounds": [10, 20, 30, 220], "text": "Hello"},
        {"type": "icon", "bounds": [10, 240, 42, 272], "id": 128}]})");
    // The first delta moves top and bottom, the second left and right: 10, 20, 30, 220 becomes 15,
    // 10, 35, 210.
    List list(128, UUDeltaBase<>(5, -10));
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(List::cStaticText, list.GetItem(0)->kind);
    EXPECT_EQ(List::cIcon, list.GetItem(1)->kind);

    UUBoxBase<> box;
    // The old text and the -1 prove that the call overwrites its outputs even when the item has no
    // value of its own.
    UUFixedSizeString<256> text("old");
    int16_t value = -1;
    EXPECT_TRUE(list.GetControlInfo(&box, &text, &value, List::cStaticText));
    EXPECT_EQ(UUBoxBase<>(15, 10, 35, 210), box);
    EXPECT_STREQ("Hello", text.GetString());
    EXPECT_EQ(0, value);
    // The second item is an icon, yet asking for a push button succeeds and returns the icon's
    // data. The kind passed in does not filter or skip items.
    EXPECT_TRUE(list.GetControlInfo(&box, &text, &value, List::cPushButton));
    EXPECT_EQ(UUBoxBase<>(15, 230, 47, 262), box);
    EXPECT_STREQ("", text.GetString());
    EXPECT_EQ(128, value);
    // An item without text holds a null pointer here, while GetControlInfo turns the same item
    // into an empty string.
    EXPECT_EQ(nullptr, list.GetItem(1)->text);
}

TEST_F(MacUUDialogItemListResourceTest, CallPastTheLastItemGivesNothing) {
    OpenEntries(R"({"type": "DITL", "id": 1, "items": [
        {"type": "button", "bounds": [1, 2, 3, 4], "text": "OK"}]})");
    List list(1, UUDeltaBase<>());
    UUBoxBase<> box;
    // The text and value outputs may be null when the caller wants only the box.
    EXPECT_TRUE(list.GetControlInfo(&box, nullptr, nullptr, List::cPushButton));
    EXPECT_EQ(UUBoxBase<>(1, 2, 3, 4), box);
    UUFixedSizeString<256> text("old");
    int16_t value = 7;
    // The single item is used up by the call before, so this one fails and also resets all three
    // outputs instead of leaving the old contents.
    EXPECT_FALSE(list.GetControlInfo(&box, &text, &value, List::cPushButton));
    EXPECT_EQ(UUBoxBase<>(), box);
    EXPECT_STREQ("", text.GetString());
    EXPECT_EQ(0, value);
}

// The last two rows fix the fallback: a picture and the bare number 2 both become push buttons.
// The picture's id 1 is dropped to 0, while the odd type keeps its text.
TEST_F(MacUUDialogItemListResourceTest, KindsFollowTheItemTypeWithoutItsDisabledBit) {
    struct Case {
        const char* item;
        List::ControlType kind;
        const char* text;
        int16_t value;
    } cases[] = {
        {R"("type": "button", "text": "OK")", List::cPushButton, "OK", 0},
        {R"("type": "checkbox", "text": "Sound", "enabled": false)", List::cCheckBox, "Sound", 0},
        {R"("type": "radio", "text": "JPEG")", List::cRadioButton, "JPEG", 0},
        {R"("type": "control", "id": 300)", List::cResourceControl, "", 300},
        {R"("type": "text", "text": "^0", "enabled": false)", List::cStaticText, "^0", 0},
        {R"("type": "edit", "text": "")", List::cEditableText, "", 0},
        {R"("type": "icon", "id": -4, "enabled": false)", List::cIcon, "", -4},
        {R"("type": "user")", List::cUserItem, "", 0},
        {R"("type": "picture", "id": 1)", List::cPushButton, "", 0},
        {R"("type": 2, "text": "odd")", List::cPushButton, "odd", 0},
    };
    std::string items;
    // Items are joined in table order, so item i of the list answers to row i of the table.
    for (const Case& c : cases)
        items +=
            std::string(items.empty() ? "" : ",") + R"({"bounds": [0, 0, 1, 1], )" + c.item + "}";
    OpenEntries(R"({"type": "DITL", "id": 5, "items": [)" + items + "]}");
    List list(5, UUDeltaBase<>());
    ASSERT_EQ(10, list.GetItemCount());
    for (int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(cases[i].item);
        const List::ControlInfo* item = list.GetItem(i);
        EXPECT_EQ(cases[i].kind, item->kind);
        EXPECT_EQ(cases[i].value, item->value);
        UUBoxBase<> box;
        UUFixedSizeString<256> text;
        int16_t value = 0;
        // The cursor moves once per pass and so stays in step with index i.
        list.GetControlInfo(&box, &text, &value, List::cPushButton);
        EXPECT_STREQ(cases[i].text, text.GetString());
        EXPECT_EQ(cases[i].value, value);
    }
}

TEST_F(MacUUDialogItemListResourceTest, ShortOrMissingListKeepsTheWholeItems) {
    // The count field claims three items; the data hold one whole item and part of a second.
    OpenEntries(R"({"type": "DITL", "id": 1,
        "bytes": "0002 00000000 0001 0002 0003 0004 08 03 414243 00 00000000 0005"},
        {"type": "DITL", "id": 2, "bytes": "FFFF"},
        {"type": "DITL", "id": 3, "bytes": "0000 00000000 0001 0002 0003 0004 08 01 41"},
        {"type": "DITL", "id": 4, "items": []})");
    // The count is stored as one less than the number of items, so 0002 claims three. The first
    // item takes 17 bytes plus a pad byte, and the second breaks off inside its bounds and is
    // dropped.
    List cut(1, UUDeltaBase<>());
    ASSERT_EQ(1, cut.GetItemCount());
    EXPECT_STREQ("ABC", cut.GetItem(0)->text);
    // FFFF is -1 as a count, which is how an empty list is written.
    EXPECT_EQ(0, List(2, UUDeltaBase<>()).GetItemCount());
    EXPECT_EQ(0, List(999, UUDeltaBase<>()).GetItemCount());
    EXPECT_EQ(0, List(4, UUDeltaBase<>()).GetItemCount());
    // The one-letter text leaves the item at an odd length with no pad byte after it. The item is
    // whole without the pad and must be kept.
    List unpadded(3, UUDeltaBase<>());
    ASSERT_EQ(1, unpadded.GetItemCount());
    EXPECT_STREQ("A", unpadded.GetItem(0)->text);
}

} // namespace
