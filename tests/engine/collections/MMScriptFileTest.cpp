// Script files made by the collection builder: the section's layout, names, both byte
// orders, the script-system check, and the refusal of files whose counts, sizes or name
// pools do not fit.
#include "MMScriptFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CollectionBuilding.h"
#include "ScopedResourceFileErrorHandler.h"
#include "UULanguageUtilities.h"

namespace {

using Errors = MMResourceFileErrors;

// Three items of two types; the type names take 10 bytes and the item names 20.
const char* const cThreeItems = R"({
  "kind": "scripts", "collection": 0, "baseEnumRange": 4,
  "types": [ { "name": "abcd", "recordSize": 4 }, { "name": "wxyz", "recordSize": 6 } ],
  "items": [
    { "name": "item1", "type": "wxyz", "records": [ [ { "at": 0, "type": "s16", "value": 1 } ],
                                                    [ { "at": 4, "type": "s16", "value": 2 } ] ] },
    { "name": "item2", "type": "abcd", "records": [] },
    { "name": "items33", "type": "abcd", "local": true,
      "records": [ [ { "at": 0, "type": "string", "value": "text" } ] ] } ] })";

// Offsets of that file.
constexpr size_t cSection = 52;
// Builds one small file of three items, then reads it, damages it at known places or cuts it
// short, and checks what the reader accepts. The offsets here follow from the counts and name
// lengths in cThreeItems, so a change to that source moves them and the values the tests patch in.
// The fixture builds the file in either byte order, and CollectionBytes patches it in the same
// order. Damage is expected to be refused on opening, with the error left in the innermost
// handler.
constexpr size_t cTypeCount = 68;
constexpr size_t cRecordSizes = 70;
constexpr size_t cTypeNames = 74;
// The type names take 24 bytes from 74: a 2-byte count, a 4-byte pool size, two 4-byte offsets and
// the 10 bytes of the pool.
constexpr size_t cRecordCounts = 98;
constexpr size_t cItemTypes = 110;
// Three 4-byte record counts from 98 and three 2-byte item types from 110 end here.
constexpr size_t cItemNames = 116;
// The item names take 38 bytes from 116: 2 for the count, 4 for the pool size, 12 for three
// offsets and 20 for the pool.
constexpr size_t cItemData = 154;

class MMScriptFileTest : public testing::Test {
protected:
    std::vector<uint8_t> Build(bool bigEndian) {
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(mBuilder.Build(cThreeItems, "three.scripts", bigEndian)) << mBuilder.Errors();
        return mBuilder.Bytes("three.scripts");
    }
    bool Open(MMScriptFile& file, const std::vector<uint8_t>& bytes, bool names) {
        return file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), names, false);
    }

    CollectionBuilder mBuilder;
    ScopedResourceFileErrorHandler mHandler;
};

TEST_F(MMScriptFileTest, SectionLiesWhereTheCountsPlaceIt) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CollectionBytes bytes(bigEndian, Build(bigEndian));
        CollectionBytes expected(bigEndian);
        // In order: the section version, two script codes, the counts of global and local items,
        // the base enum range, the type count and the two record sizes.
        expected.U16(12).U16(65535).U16(65535).U32(2).U32(1).U16(4).U16(2).U16(4).U16(6);
        expected.U16(2).U32(10).U32(0).U32(5).Text("abcd", 5).Text("wxyz", 5);
        // Two, no and one records, then the type of each item as an index into the types: item1 is
        // of wxyz, which is type 1.
        expected.U32(2).U32(0).U32(1).U16(1).U16(0).U16(0);
        expected.U16(3).U32(20).U32(0).U32(6).U32(12);
        // After the section come 12 bytes for item1's two records of 6, none for item2, and for
        // items33 a record of 4 with the 5 bytes of its text and terminator.
        ASSERT_EQ(cItemData + 12 + 4 + 5, bytes.Size());
        // The slice stops after the three item name offsets (2 + 4 + 12 = 18), so the item name
        // pool itself is not compared.
        std::vector<uint8_t> section(bytes.Bytes().begin() + cSection,
                                     bytes.Bytes().begin() + cItemNames + 18);
        EXPECT_EQ(expected.Bytes(), section);
        EXPECT_EQ(cTypeCount, cSection + 16);
        EXPECT_EQ(cRecordSizes, cTypeCount + 2);
        EXPECT_EQ(cTypeNames, cRecordSizes + 4);
        EXPECT_EQ(cRecordCounts, cTypeNames + 24);
        EXPECT_EQ(cItemTypes, cRecordCounts + 12);
    }
}

TEST_F(MMScriptFileTest, ReadsTheSameTablesInBothOrdersWithAndWithoutNames) {
    for (bool bigEndian : {false, true}) {
        std::vector<uint8_t> bytes = Build(bigEndian);
        for (bool names : {false, true}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (names ? " names" : ""));
            MMScriptFile file;
            ASSERT_TRUE(Open(file, bytes, names));
            EXPECT_EQ(3, file.GetItemCount());
            EXPECT_EQ(2, file.GetTypeCount());
            EXPECT_EQ(6, file.GetTypeRecordSize(1));
            EXPECT_EQ(1, file.GetItemType(0));
            EXPECT_EQ(0, file.GetItemType(2));
            EXPECT_EQ(2, file.GetItemRecordCount(0));
            EXPECT_EQ(0, file.GetItemRecordCount(1));
            EXPECT_EQ(2u, file.GetTotalGlobalItemCount());
            EXPECT_EQ(1u, file.GetTotalLocalItemCount());
            EXPECT_EQ(4, file.GetBaseEnumRange());
            EXPECT_EQ(65535, file.GetMacScriptCode());
            EXPECT_EQ(int32_t(cItemData), file.GetSeekLocation(0));
            EXPECT_EQ(12, file.GetDataSize(0));
            EXPECT_EQ(9, file.GetDataSize(2));
            EXPECT_TRUE(file.VerifyTimeStamp());
            // The names can be asked for only when the file was opened with them; the other tables
            // read the same either way.
            if (names) {
                EXPECT_STREQ("wxyz", file.GetTypeName(1));
                EXPECT_STREQ("items33", file.GetItemName(2));
            }
        }
    }
    EXPECT_TRUE(mHandler.IsOkay());
}

TEST_F(MMScriptFileTest, TextsOfAnotherScriptSystemAreRefused) {
    int32_t system = UULanguageUtilities::GetSystemCode();
    struct Case {
        // 65535 fits whatever system the test runs on. The other two codes are taken from the
        // running system, so the test does not depend on its language.
        uint32_t code;
        bool accepted;
    } cases[] = {{65535, true}, {uint32_t(system), true}, {uint32_t(system + 1), false}};
    std::vector<uint8_t> good = Build(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScopedResourceFileErrorHandler handler;
        CollectionBytes bytes(true, good);
        bytes.Patch(cSection + 2, c.code, 2);
        MMScriptFile file;
        // Opening succeeds even with a foreign code; the refusal comes from VerifyLanguageCode,
        // which a caller has to ask separately.
        ASSERT_TRUE(Open(file, bytes.Bytes(), false));
        EXPECT_EQ(c.accepted, file.VerifyLanguageCode());
        if (!c.accepted) {
            EXPECT_EQ(Errors::cWrongScriptCode, handler.GetError());
        }
    }
}

struct Corruption {
    const char* name;
    size_t offset;
    uint32_t value;
    // Width of the patched field in bytes; it has to match the field, or the patch would spill
    // into the next one.
    int size;
    Errors::ResourceError expected;
};

class MMScriptFileCorruptionTest : public MMScriptFileTest,
                                   public testing::WithParamInterface<Corruption> {};

TEST_P(MMScriptFileCorruptionTest, RefusesWithTheRightCode) {
    const Corruption& c = GetParam();
    for (bool bigEndian : {false, true}) {
        std::vector<uint8_t> good = Build(bigEndian);
        for (bool names : {false, true}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (names ? " names" : ""));
            // A new handler for each round, so that an error of an earlier round cannot satisfy
            // the check.
            ScopedResourceFileErrorHandler handler;
            CollectionBytes bytes(bigEndian, good);
            bytes.Patch(c.offset, c.value, c.size);
            std::vector<uint8_t> exact = bytes.Bytes();
            MMScriptFile file;
            EXPECT_FALSE(Open(file, exact, names));
            EXPECT_EQ(c.expected, handler.GetError());
        }
    }
}

// Each row spoils one field. Item1 has 12 bytes of data, so 3 records of 6 (18) or 2 records of 8
// (16) do not fit. With two types, item type 2 is the first index out of range. Values with the
// top bit set, such as 0x8000 or 0xFFFE, are negative when read as signed. The huge ones, such as
// 0x7FFFFFFF records of 6 bytes, would overflow a 32-bit product, so a check that multiplies first
// could let them through.
INSTANTIATE_TEST_SUITE_P(
    Cases, MMScriptFileCorruptionTest,
    testing::Values(
        Corruption{"SectionVersion", cSection, 11, 2, Errors::cBadVersion},
        Corruption{"TypeCountPastTheEnd", cTypeCount, 30000, 2, Errors::cRead},
        Corruption{"NegativeTypeCount", cTypeCount, 0x8000, 2, Errors::cRead},
        Corruption{"TypeNameCountPastTheEnd", cTypeNames, 20000, 2, Errors::cRead},
        Corruption{"NegativeTypeNameCount", cTypeNames, 0xFFFF, 2, Errors::cRead},
        Corruption{"TypeNamePoolPastTheEnd", cTypeNames + 2, 0x7FFFFFFF, 4, Errors::cRead},
        Corruption{"HugeTypeNamePool", cTypeNames + 2, 0xFFFFFFF0, 4, Errors::cRead},
        Corruption{"ItemNamePoolPastTheEnd", cItemNames + 2, 1000, 4, Errors::cRead},
        Corruption{"ItemNameCountPastTheEnd", cItemNames, 300, 2, Errors::cRead},
        Corruption{"ItemTypeOutOfRange", cItemTypes, 2, 2, Errors::cRead},
        Corruption{"NegativeItemType", cItemTypes + 2, 0x8001, 2, Errors::cRead},
        Corruption{"RecordsPastTheItem", cRecordCounts, 3, 4, Errors::cRead},
        Corruption{"NegativeRecordCount", cRecordCounts + 8, 0xFFFFFFFF, 4, Errors::cRead},
        Corruption{"HugeRecordCount", cRecordCounts, 0x7FFFFFFF, 4, Errors::cRead},
        Corruption{"RecordSizePastTheItem", cRecordSizes + 2, 8, 2, Errors::cRead},
        Corruption{"NegativeRecordSize", cRecordSizes + 2, 0xFFFE, 2, Errors::cRead},
        Corruption{"ItemCountPastTheEnd", 34, 3000, 2, Errors::cRead},
        Corruption{"ItemOffsetPastTheEnd", 40, 0x00100000, 4, Errors::cRead}),
    [](const testing::TestParamInfo<Corruption>& p) { return p.param.name; });

TEST_F(MMScriptFileTest, EachItemOffsetPastTheEndIsRefused) {
    for (bool bigEndian : {false, true}) {
        std::vector<uint8_t> good = Build(bigEndian);
        // Three items have four offsets, the last one marking the end of the last item's data;
        // they fill bytes 36 to 51, up to the section.
        for (size_t entry = 0; entry <= 3; ++entry) {
            SCOPED_TRACE(std::to_string(entry) + (bigEndian ? " big" : " little"));
            ScopedResourceFileErrorHandler handler;
            CollectionBytes bytes(bigEndian, good);
            // One more than the file's size is the smallest offset that lies past the end.
            bytes.Patch(36 + 4 * entry, uint32_t(good.size() + 1), 4);
            MMScriptFile file;
            EXPECT_FALSE(Open(file, bytes.Bytes(), false));
            EXPECT_EQ(Errors::cRead, handler.GetError());
        }
    }
}

TEST_F(MMScriptFileTest, NamesOutsideTheirPoolAreRefusedWhenKept) {
    // The type name pool has 10 bytes, so offset 10 for the second type is the first one outside
    // it. The second item's offset of 0x80000000 is negative when read as signed. Byte 23 of the
    // type names is the terminator of wxyz, the last in the pool; with a z there the name would
    // run on into the record counts.
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
        int size;
    } cases[] = {{"type name offset", cTypeNames + 10, 10, 4},
                 {"item name offset", cItemNames + 10, 0x80000000, 4},
                 {"unended pool", cTypeNames + 23, 'z', 1}};
    std::vector<uint8_t> good = Build(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResourceFileErrorHandler handler;
        CollectionBytes bytes(false, good);
        bytes.Patch(c.offset, c.value, c.size);
        MMScriptFile named;
        EXPECT_FALSE(Open(named, bytes.Bytes(), true));
        EXPECT_EQ(Errors::cRead, handler.GetError());
    }
}

TEST_F(MMScriptFileTest, EveryTruncationIsRefused) {
    for (bool bigEndian : {false, true}) {
        std::vector<uint8_t> good = Build(bigEndian);
        // Starts at 0, where the vector is empty and its data pointer may be null, and ends one
        // byte short of the whole file.
        for (size_t size = 0; size < good.size(); ++size) {
            for (bool names : {false, true}) {
                SCOPED_TRACE(std::to_string(size) + (names ? " names" : ""));
                ScopedResourceFileErrorHandler handler;
                std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(size));
                MMScriptFile file;
                EXPECT_FALSE(Open(file, cut, names));
                // The code may differ with the place of the cut, so the check only rules out
                // cAlreadyReported.
                EXPECT_NE(Errors::cAlreadyReported, handler.GetError());
            }
        }
    }
}

// Each source has one flaw, and several are about layout. A 4-byte s32 at 2 ends at 6, past a
// record of 4. An enum at 0 also covers the s16 at 2, and an enum at 2 does not fit a record of 4.
// A size is refused where the layout has a point, so the type must match and not merely the place.
// A local item may not come before a global one, and 300 is beyond the 127 an s8 can hold.
TEST_F(MMScriptFileTest, BuilderRefusesBadSources) {
    struct Case {
        const char* name;
        const char* source;
    } cases[] = {
        {"odd record size", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":3}],"items":[]})"},
        {"field past the record", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4}],"items":[{"name":"a","type":"t",
            "records":[[{"at":2,"type":"s32","value":1}]]}]})"},
        {"odd offset", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4}],"items":[{"name":"a","type":"t",
            "records":[[{"at":1,"type":"s16","value":1}]]}]})"},
        {"unknown script", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4}],"items":[{"name":"a","type":"t",
            "records":[[{"at":0,"type":"script","value":"b"}]]}]})"},
        {"value too wide", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4}],"items":[{"name":"a","type":"t",
            "records":[[{"at":0,"type":"s8","value":300}]]}]})"},
        {"global after local", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4}],"items":[{"name":"a","type":"t","local":true,
            "records":[]},{"name":"b","type":"t","records":[]}]})"},
        {"a size where the layout has a point", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4,"fields":[{"at":0,"type":"point","name":"p"}]}],
            "items":[{"name":"a","type":"t",
            "records":[[{"at":0,"type":"size","value":{"width":1,"height":2}}]]}]})"},
        {"a field the layout lacks", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":8,"fields":[{"at":0,"type":"enum","name":"e"}]}],
            "items":[{"name":"a","type":"t","records":[[{"at":4,"type":"enum","value":1}]]}]})"},
        {"overlapping layout fields", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":8,"fields":[{"at":0,"type":"enum","name":"e"},
            {"at":2,"type":"s16","name":"s"}]}],"items":[]})"},
        {"layout field past the record", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4,"fields":[{"at":2,"type":"enum","name":"e"}]}],
            "items":[]})"},
        {"a size with a height only", R"({"kind":"scripts","collection":0,
            "types":[{"name":"t","recordSize":4}],"items":[{"name":"a","type":"t",
            "records":[[{"at":0,"type":"size","value":{"height":2,"h":1}}]]}]})"},
        {"unknown kind", R"({"kind":"movies","collection":0,"items":[]})"},
        {"not JSON", "{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mBuilder.Build(c.source, "bad.scripts", false));
        // The prefix shows that the refusal came with a message from the builder, not merely with
        // a false result.
        EXPECT_NE(std::string::npos, mBuilder.Errors().find("collection-build:"));
    }
}

} // namespace
