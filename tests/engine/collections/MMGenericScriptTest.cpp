// Script views over items made by the collection builder: every getter in both byte
// orders, script ids of stored references, the key searches and shared copies.
#include "MMGenericScript.h"

#include <string>

#include <gtest/gtest.h>

#include "ScriptLoading.h"

namespace {

// Record 0 holds one field of every type; records 1 to 3 hold keys for the searches.
const char* const cFields = R"({
  "kind": "scripts", "collection": 3, "baseEnumRange": 3,
  "pictures": ["pictures.json"], "sounds": ["sounds.json"],
  "types": [ { "name": "all", "recordSize": 72 } ],
  "items": [
    { "name": "Fields", "type": "all", "records": [
      [ { "at": 0, "type": "s8", "value": -5 }, { "at": 1, "type": "u8", "value": 200 },
        { "at": 2, "type": "s16", "value": -1234 }, { "at": 4, "type": "bool", "value": true },
        { "at": 6, "type": "s32", "value": -123456789 },
        { "at": 10, "type": "enum", "value": 305419896 },
        { "at": 14, "type": "float", "value": 1.5 }, { "at": 18, "type": "double", "value": -2.25 },
        { "at": 26, "type": "point", "value": [10, -20] },
        { "at": 30, "type": "size", "value": [300, 400] },
        { "at": 34, "type": "box", "value": [10, 20, 110, 220] },
        { "at": 42, "type": "string", "value": "hello" },
        { "at": 46, "type": "string", "value": "" },
        { "at": 50, "type": "script", "value": "Other" },
        { "at": 54, "type": "picture", "value": "Logo" },
        { "at": 58, "type": "sound", "value": null },
        { "at": 62, "type": "script", "value": null },
        { "at": 66, "type": "short", "value": 7 }, { "at": 68, "type": "bool", "value": false },
        { "at": 70, "type": "char", "value": 65 }, { "at": 71, "type": "s8", "value": -1 } ],
      [ { "at": 66, "type": "u16", "value": 65535 } ],
      [ { "at": 66, "type": "u16", "value": 7 } ],
      [ { "at": 66, "type": "u16", "value": 7 } ] ] },
    { "name": "Other", "type": "all", "records": [] },
    { "name": "Mine", "type": "all", "local": true, "records": [
      [ { "at": 0, "type": "script", "value": "Mine" }, { "at": 4, "type": "script", "value": 1 },
        { "at": 8, "type": "script", "value": 32768 }, { "at": 12, "type": "script", "value": -1 },
        { "at": 16, "type": "script", "value": -32767 },
        { "at": 20, "type": "picture", "value": 65537 },
        { "at": 24, "type": "sound", "value": "Beep" } ] ] } ] })";

// The scripts refer to pictures and sounds by name, so the two source files have to exist before a
// test loads cFields.
class MMGenericScriptTest : public ScriptLoadingTest {
protected:
    void SetUp() override {
        // Items are numbered from 0 in the order listed: Logo is item 1 of collection 1, Beep item
        // 0 of collection 2. The ids expected below rest on this order.
        mBuilder.WriteText("pictures.json", R"({"kind":"pictures","collection":1,
            "items":[{"name":"Background"},{"name":"Logo"}]})");
        mBuilder.WriteText("sounds.json", R"({"kind":"sounds","collection":2,
            "items":[{"name":"Beep"}]})");
    }
};

TEST_F(MMGenericScriptTest, EveryFieldTypeReadsTheSameInBothOrders) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_NE(nullptr, Load(cFields, bigEndian));
        // An id has the collection in its upper 16 bits and the item in the lower ones, so this is
        // item 0 of collection 3, the one named Fields.
        MMGenericScript script(3 << 16);
        ASSERT_FALSE(script.IsEmpty());
        // Big-endian data counts as swapped, which holds on a little-endian machine.
        EXPECT_EQ(bigEndian, script.GetInfo().swapped);
        EXPECT_EQ(4, script.GetRecordCount());
        EXPECT_EQ(72, script.GetRecordSize());
        EXPECT_EQ(-5, script.GetCharAt(0, 0));
        // The byte is written unsigned but the getter is signed: 200 - 256 = -56.
        EXPECT_EQ(int8_t(200), script.GetCharAt(0, 1));
        EXPECT_EQ(-1234, script.GetShortAt(0, 2));
        EXPECT_TRUE(script.GetBoolAt(0, 4));
        EXPECT_FALSE(script.GetBoolAt(0, 68));
        EXPECT_EQ(-123456789, script.GetLongAt(0, 6));
        // 305419896 in hexadecimal; its four bytes differ, so any wrong order shows.
        EXPECT_EQ(0x12345678, script.GetEnumAt(0, 10));
        // This value and the double after it have exact binary forms, so they can be compared
        // without a tolerance.
        EXPECT_EQ(1.5f, script.GetFloatAt(0, 14));
        EXPECT_EQ(-2.25, script.GetDoubleAt(0, 18));
        // The source lists horizontal, then vertical; the constructor takes the vertical first.
        EXPECT_EQ(UUPointBase<>(-20, 10), script.GetPointAt(0, 26));
        UUDeltaBase<> size = script.GetDeltaAt(0, 30);
        EXPECT_EQ(300, size.h);
        EXPECT_EQ(400, size.v);
        UUBoxBase<> box = script.GetBoxAt(0, 34);
        EXPECT_EQ(10, box.left);
        EXPECT_EQ(20, box.top);
        EXPECT_EQ(110, box.right);
        EXPECT_EQ(220, box.bottom);
        EXPECT_STREQ("hello", script.GetStringAt(0, 42));
        EXPECT_STREQ("", script.GetStringAt(0, 46));
        // A script reference is stored relative to a base range and its getter turns it into an
        // id. Picture and sound references hold the whole id and are read as plain enums.
        EXPECT_EQ((3u << 16) | 1, script.GetScriptIDAt(0, 50));
        EXPECT_EQ((1u << 16) | 1, uint32_t(script.GetEnumAt(0, 54)));
        // A null sound reads as -1, while the getter for scripts turns a null reference into
        // cNoScriptID.
        EXPECT_EQ(-1, script.GetEnumAt(0, 58));
        EXPECT_EQ(cNoScriptID, script.GetScriptIDAt(0, 62));
        EXPECT_EQ(7, script.GetShortAt(0, 66));
        EXPECT_EQ('A', script.GetCharAt(0, 70));
        // Offset 71 is the last byte of the 72-byte record.
        EXPECT_EQ(-1, script.GetCharAt(0, 71));

        MMGenericScript mine((3 << 16) | 2);
        EXPECT_EQ((3u << 16) | 2, mine.GetScriptIDAt(0, 0));
        EXPECT_EQ((2u << 16) | 0, uint32_t(mine.GetEnumAt(0, 24)));
        // A reference written as a number is stored unchanged; 65537 is 1 << 16 | 1.
        EXPECT_EQ(65537, mine.GetEnumAt(0, 20));
        // The next round loads collection 3 again, so its id has to be free by then.
        MMScriptCollection::ShutDownCollections();
    }
}

TEST_F(MMGenericScriptTest, StoredReferencesBecomeScriptIdsOfTheirRange) {
    ASSERT_NE(nullptr, Load(cFields, true));
    MMGenericScript mine((3 << 16) | 2);
    // Two global items: the first local item has index 2.
    EXPECT_EQ((3u << 16) | 0, mine.GetScriptIDAt(0, 4));
    // Positive references count from 1, and a range holds 32767 items: 32768 - 1 = 32767 is one
    // full range and 0 over, hence item 0 of range 4.
    EXPECT_EQ((4u << 16) | 0, mine.GetScriptIDAt(0, 8));
    EXPECT_EQ((3u << 16) | 2, mine.GetScriptIDAt(0, 12));
    // Negative references count the local items from -1, behind the two global ones. -1 gives 2 +
    // 0 = 2, still in range 3; -32767 gives 2 + 32766 = 32768, one full range and 1 over, hence
    // item 1 of range 4.
    EXPECT_EQ((4u << 16) | 1, mine.GetScriptIDAt(0, 16));
}

TEST_F(MMGenericScriptTest, BaseRangeZeroGivesTheItemItself) {
    ASSERT_NE(nullptr, Load(R"({"kind":"scripts","collection":0,
        "types":[{"name":"t","recordSize":4}],
        "items":[{"name":"a","type":"t","records":[[{"at":0,"type":"script","value":5}]]}]})",
                            false));
    MMGenericScript script(0);
    // 5 - 1 = 4. The collection has a single item, so the id is worked out without a check that
    // the item exists.
    EXPECT_EQ(4u, script.GetScriptIDAt(0, 0));
}

TEST_F(MMGenericScriptTest, FindAndCountShortWalkTheRecords) {
    ASSERT_NE(nullptr, Load(cFields, true));
    MMGenericScript script(3 << 16);
    // Offset 66 holds 7, 65535, 7 and 7 in records 0 to 3. skip is the number of matches to pass
    // over: from record 0, skipping one 7 finds record 2, two find record 3 and three find
    // nothing. A skip of -1 returns start without looking at the value, and a start at or past the
    // record count gives -1.
    struct Case {
        int32_t start;
        int32_t skip;
        uint16_t value;
        int32_t expected;
    } cases[] = {{3, -1, 12345, 3}, {0, 0, 7, 0},     {0, 1, 7, 2},  {0, 2, 7, 3},
                 {0, 3, 7, -1},     {1, 0, 65535, 1}, {4, 0, 7, -1}, {9, 0, 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.skip));
        EXPECT_EQ(c.expected, script.FindShort(c.start, 66, c.skip, c.value));
    }
    EXPECT_EQ(3, script.CountShort(0, 66, 7));
    // The start record itself is counted.
    EXPECT_EQ(1, script.CountShort(3, 66, 7));
    EXPECT_EQ(0, script.CountShort(4, 66, 7));
}

TEST_F(MMGenericScriptTest, CopiesShareTheDataThatOutlivesTheFirstView) {
    ASSERT_NE(nullptr, Load(cFields, false));
    // Made on the heap so that it can be destroyed while the copy is still in use.
    auto* first = new MMGenericScript(3 << 16);
    MMGenericScript copy(*first);
    EXPECT_EQ(first->GetInfo().data, copy.GetInfo().data);
    EXPECT_EQ(2, *copy.GetInfo().refCount);
    MMGenericScript assigned((3 << 16) | 2);
    // Gives up the view of item 2 and becomes the third owner of the data of item 0.
    assigned = *first;
    EXPECT_EQ(3, *copy.GetInfo().refCount);
    delete first;
    // The delete left two owners. Taking over an empty view gives up one more, so copy is the last
    // and has to keep the data alive.
    assigned = MMGenericScript(cNoScriptID);
    EXPECT_EQ(1, *copy.GetInfo().refCount);
    EXPECT_STREQ("hello", copy.GetStringAt(0, 42));
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST_F(MMGenericScriptTest, UnknownIdsAndItemsGiveEmptyViews) {
    ASSERT_NE(nullptr, Load(cFields, false));
    // In turn: no id, a collection that is not loaded, the item after the last (0 to 2 exist), and
    // an item number with its top bit set.
    for (MMScriptID id : {cNoScriptID, MMScriptID(9 << 16), MMScriptID((3 << 16) | 3),
                          MMScriptID((3 << 16) | 0x8000)}) {
        SCOPED_TRACE(id);
        MMGenericScript script(id);
        EXPECT_TRUE(script.IsEmpty());
        EXPECT_EQ(0, script.GetRecordCount());
        // An empty view does not report 0 here, because 0 is a base range that a loaded collection
        // can have.
        EXPECT_EQ(65535, script.GetInfo().baseEnumRange);
        EXPECT_EQ(-1, script.FindShort(0, 0, 0, 0));
        EXPECT_EQ(0, script.CountShort(0, 0, 0));
    }
    // This item exists but was built without records, so a count of 0 alone does not tell a
    // missing item from an empty one.
    MMGenericScript noRecords((3 << 16) | 1);
    EXPECT_EQ(0, noRecords.GetRecordCount());
}

TEST_F(MMGenericScriptTest, StringOffsetsOutsideTheAreaGiveEmptyTexts) {
    ASSERT_NE(nullptr, Load(R"({"kind":"scripts","collection":0,
        "types":[{"name":"t","recordSize":8}],
        "items":[{"name":"a","type":"t","records":[[{"at":0,"type":"s32","value":2},
            {"at":4,"type":"s32","value":-1}]]}]})",
                            false));
    // The plain s32 fields put raw offsets where GetStringAt looks for them: 2 lies past the end
    // of the text area, -1 before its start. The getter gives an empty text, not null.
    MMGenericScript script(0);
    EXPECT_STREQ("", script.GetStringAt(0, 0));
    EXPECT_STREQ("", script.GetStringAt(0, 4));
}

// Points and sizes written as named members are stored horizontal first and width first,
// whatever order the source names them in, and a declared layout accepts its own fields.
TEST_F(MMGenericScriptTest, NamedPointsAndSizesAreStoredHorizontalAndWidthFirst) {
    ASSERT_NE(nullptr, Load(R"({"kind":"scripts","collection":3,
        "types":[{"name":"t","recordSize":8,"fields":[{"at":0,"type":"point","name":"p"},
                  {"at":4,"type":"size","name":"s"}]}],
        "items":[{"name":"a","type":"t","records":[[
          {"at":0,"type":"point","value":{"v":20,"h":10}},
          {"at":4,"type":"size","value":{"height":480,"width":640}}]]}]})",
                            false));
    MMGenericScript script(3 << 16);
    EXPECT_EQ(UUPointBase<>(20, 10), script.GetPointAt(0, 0));
    // The height is the vertical part and so the first argument, though it is stored second.
    EXPECT_EQ(UUDeltaBase<>(480, 640), script.GetDeltaAt(0, 4));
}

} // namespace
