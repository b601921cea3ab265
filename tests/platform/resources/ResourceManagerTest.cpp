// The resource files' reader: the chain of open files and the current file, loading and
// releasing, string lists, the standard templates in machine order, and damaged files.
#include "ResourceManager.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "ResourceSamples.h"

namespace {

// The blank at the end belongs to the type: a code is always four characters.
constexpr ResType kString = MakeResType("STR ");

// Wraps entries, already separated by commas, into the text the fixture builds a resource file
// from. An empty string gives a file with no resources.
std::string Source(const std::string& entries) {
    return "{\"resources\": [" + entries + "]}";
}

// The text goes in unescaped, so it must not hold quotes or backslashes.
std::string StringEntry(int id, const std::string& text) {
    return "{\"type\": \"STR \", \"id\": " + std::to_string(id) + ", \"string\": \"" + text + "\"}";
}

// The text of a loaded 'STR '.
std::string TextOf(Handle resource) {
    // Differs from the empty string, so a missing resource and an empty one do not look alike in a
    // failed check.
    if (!resource)
        return "<none>";
    // The first byte is the length and the text follows without a closing zero. Read as unsigned,
    // so lengths above 127 do not turn negative.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(*resource);
    return std::string(reinterpret_cast<const char*>(data + 1), data[0]);
}

// Packs four characters into a type, the first one highest: "MBAR" gives 0x4D424152. The casts to
// unsigned keep a character above 127 from spreading its sign over the others. The code must have
// at least four characters.
ResType TypeOf(const char* code) {
    return ResType(uint8_t(code[0])) << 24 | ResType(uint8_t(code[1])) << 16 |
           ResType(uint8_t(code[2])) << 8 | ResType(uint8_t(code[3]));
}

// Names each parameterised test after its row. The test library takes only letters, digits and
// underscores here, and no name twice in a suite, which is why the rows' names have no blanks.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

// Reads in the machine's own order, so a field still in file order shows up as a wrong value. The
// copy allows any offset, but the caller must know that two bytes are there.
int16_t WordAt(Handle resource, int32_t offset) {
    int16_t value = 0;
    std::memcpy(&value, *resource + offset, 2);
    return value;
}

// Copied for alignment's sake: the refCon of a window lies at offset 14, which is not a multiple
// of four.
int32_t LongAt(Handle resource, int32_t offset) {
    int32_t value = 0;
    std::memcpy(&value, *resource + offset, 4);
    return value;
}

// Closes every file a test opened.
class ResourceManagerTest : public ::testing::Test {
protected:
    // Builds the file in the test's folder and opens it, which makes it the current one. A failed
    // open returns -1 and is not remembered for closing.
    int16_t Open(const std::string& name, const std::string& entries) {
        std::string path = folder.Build(name, Source(entries));
        int16_t reference = FSOpenResFile(path.c_str(), fsRdPerm);
        if (reference != -1)
            opened.push_back(reference);
        return reference;
    }
    int16_t OpenBytes(const std::vector<uint8_t>& bytes) {
        int16_t reference = OpenResFileFromMemory(bytes.data(), bytes.size());
        if (reference != -1)
            opened.push_back(reference);
        return reference;
    }
    void TearDown() override {
        // A test may have closed one of these itself; closing a reference that is not open just
        // reports resFNotFound.
        for (int16_t reference : opened)
            CloseResFile(reference);
    }

    ResourceFixtureFolder folder;
    std::vector<int16_t> opened;
};

// Both files have a string 1, and only the older has a string 2, so each answer tells which file
// it came from.
TEST_F(ResourceManagerTest, SearchesTheChainFromTheCurrentFileTowardsOlderFiles) {
    int16_t older = Open("A.rsrc", StringEntry(1, "older") + "," + StringEntry(2, "only older"));
    int16_t newer = Open("B.rsrc", StringEntry(1, "newer"));
    ASSERT_NE(-1, older);
    ASSERT_NE(-1, newer);
    EXPECT_NE(older, newer);
    EXPECT_EQ(newer, CurResFile());
    EXPECT_EQ("newer", TextOf(GetResource(kString, 1)));
    EXPECT_EQ("only older", TextOf(GetResource(kString, 2)));
    // The same string that GetResource has just found: Get1Resource looks in the current file
    // alone and does not go on to older ones.
    EXPECT_EQ(nullptr, Get1Resource(kString, 2));
    EXPECT_EQ(resNotFound, ResError());

    // The search starts at the current file, so the newer one, though still open, is passed over.
    UseResFile(older);
    EXPECT_EQ("older", TextOf(GetResource(kString, 1)));
    UseResFile(newer);
    CloseResFile(newer);
    EXPECT_EQ(noErr, ResError());
    // Closing the current file hands its place to the next older one.
    EXPECT_EQ(older, CurResFile());
    EXPECT_EQ("older", TextOf(GetResource(kString, 1)));
}

TEST_F(ResourceManagerTest, ReopeningAnOpenFileGivesItsReferenceAndKeepsTheCurrentFile) {
    int16_t first = Open("A.rsrc", StringEntry(1, "a"));
    int16_t second = Open("B.rsrc", StringEntry(1, "b"));
    // Opened directly instead of with Open, which would build the file again and put the same
    // reference on the closing list twice.
    int16_t again = FSOpenResFile((folder.Path() / "A.rsrc").c_str(), fsRdPerm);
    EXPECT_EQ(first, again);
    EXPECT_EQ(noErr, ResError());
    EXPECT_EQ(second, CurResFile());
}

TEST_F(ResourceManagerTest, UnknownReferencesAndMissingFilesAreRefused) {
    int16_t file = Open("A.rsrc", StringEntry(1, "a"));
    // No open file has this reference. Using or closing it reports the error and leaves the
    // current file as it was.
    UseResFile(int16_t(file + 100));
    EXPECT_EQ(resFNotFound, ResError());
    EXPECT_EQ(file, CurResFile());
    CloseResFile(int16_t(file + 100));
    EXPECT_EQ(resFNotFound, ResError());

    // Each failure has its own error: a missing file fnfErr, a folder ioErr, and a permission that
    // is not accepted permErr, even though that file exists and is already open.
    EXPECT_EQ(-1, FSOpenResFile((folder.Path() / "missing.rsrc").c_str(), fsRdPerm));
    EXPECT_EQ(fnfErr, ResError());
    EXPECT_EQ(-1, FSOpenResFile(folder.Path().c_str(), fsRdPerm));
    EXPECT_EQ(ioErr, ResError());
    EXPECT_EQ(-1, FSOpenResFile((folder.Path() / "A.rsrc").c_str(), 3));
    EXPECT_EQ(permErr, ResError());
}

TEST_F(ResourceManagerTest, LoadedResourceKeepsItsHandleUntilReleased) {
    Open("A.rsrc", StringEntry(1, "text"));
    Handle first = GetResource(kString, 1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(noErr, ResError());
    // The second request gives the very same handle, not a second copy.
    EXPECT_EQ(first, GetResource(kString, 1));
    // One length byte and four letters.
    EXPECT_EQ(5, GetHandleSize(first));
    HLock(first);
    (*first)[1] = 'T'; // a change lasts only while loaded
    HUnlock(first);
    // Releasing drops the changed copy; the next request loads the text from the file's data
    // again, with its small t.
    ReleaseResource(first);
    EXPECT_EQ(noErr, ResError());
    EXPECT_EQ("text", TextOf(GetResource(kString, 1)));
    EXPECT_EQ(nullptr, GetResource(kString, 2));
    EXPECT_EQ(resNotFound, ResError());
}

// Hands over a pointer that never came from the resource files, and then null. Both must be
// recognised as foreign and reported, not freed: the first one lies on the stack.
TEST_F(ResourceManagerTest, ReleasingSomethingThatIsNotALoadedResourceReportsIt) {
    char* block = nullptr;
    ReleaseResource(&block);
    EXPECT_EQ(resNotFound, ResError());
    ReleaseResource(nullptr);
    EXPECT_EQ(resNotFound, ResError());
    EXPECT_EQ(0, GetHandleSize(&block));
}

TEST_F(ResourceManagerTest, EmptyResourceHasAMasterPointerAndNoBytes) {
    Open("A.rsrc", "{\"type\": \"abcd\", \"id\": 9, \"bytes\": \"\"}");
    Handle empty = GetResource(MakeResType("abcd"), 9);
    // Null means not found, so a resource without bytes still needs a handle, and a master pointer
    // that is not null; only its size is 0.
    ASSERT_NE(nullptr, empty);
    EXPECT_NE(nullptr, *empty);
    EXPECT_EQ(0, GetHandleSize(empty));
}

TEST_F(ResourceManagerTest, StringListEntriesCountFromOne) {
    Open("A.rsrc", "{\"type\": \"STR#\", \"id\": 230, \"strings\": [\"first\", \"\", \"third\"]}");
    // Index 0, a negative index, one past the last entry and a list that does not exist all give
    // the empty string, the same as entry 2, which really is empty.
    struct Case {
        int16_t list, index;
        std::string expected;
    } cases[] = {{230, 1, "first"}, {230, 2, ""},  {230, 3, "third"}, {230, 4, ""},
                 {230, 0, ""},      {230, -1, ""}, {231, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.index));
        Str255 text = {};
        GetIndString(text, c.list, c.index);
        EXPECT_EQ(c.expected, std::string(reinterpret_cast<char*>(text + 1), text[0]));
    }
}

TEST_F(ResourceManagerTest, ShortStringListDoesNotReadPastItsData) {
    // Three entries claimed; the second claims more bytes than the list holds.
    Open("A.rsrc", "{\"type\": \"STR#\", \"id\": 1, \"bytes\": \"0003 01 41 09 42 43\"}");
    Str255 text = {};
    // After the count and the entry "A" comes a length of 9 with two bytes left, so the entry is
    // cut to those two.
    GetIndString(text, 1, 2);
    EXPECT_EQ("BC", std::string(reinterpret_cast<char*>(text + 1), text[0]));
    // Nothing is left for the third entry. The text still holds "BC" from the call before, so its
    // length must be set to 0, not left alone.
    GetIndString(text, 1, 3);
    EXPECT_EQ(0, text[0]);
}

TEST_F(ResourceManagerTest, ListsTypesAndResourcesOfTheCurrentFile) {
    // The strings are given as 5, then 3, but come back with 3 first, and MBAR is listed ahead of
    // them: the indexes below follow the order in the built file, not the order of these entries.
    Open("A.rsrc", StringEntry(5, "five") + "," + StringEntry(3, "three") +
                       ",{\"type\": \"MBAR\", \"id\": 1, \"menus\": [1]}");
    EXPECT_EQ(2, Count1Types());
    EXPECT_EQ(2, Count1Resources(kString));
    EXPECT_EQ(0, Count1Resources(MakeResType("WIND")));
    EXPECT_EQ("three", TextOf(Get1IndResource(kString, 1)));
    EXPECT_EQ("five", TextOf(Get1IndResource(kString, 2)));
    EXPECT_EQ(nullptr, Get1IndResource(kString, 3));
    ResType type = 0;
    Get1IndType(&type, 1);
    EXPECT_EQ(MakeResType("MBAR"), type);
    // There are two types, so index 3 is past the end. Get1IndType returns no value, so only
    // ResError tells.
    Get1IndType(&type, 3);
    EXPECT_EQ(resNotFound, ResError());
}

// Standard templates arrive in machine order: each row names the 16- and 32-bit fields
// at their offsets after loading.
struct TemplateCase {
    const char* name;
    const char* entry;
    const char* type;
    // Pairs of an offset in bytes and the value expected there; fields are signed, so high values
    // are written as negative numbers.
    std::vector<std::pair<int32_t, int32_t>> words, longs;
};

// Adds the rows to the fixture, so each row runs as a test of its own with its own folder and open
// files.
class TemplateOrder : public ResourceManagerTest,
                      public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateOrder, FieldsAreInMachineOrder) {
    const TemplateCase& c = GetParam();
    ASSERT_NE(-1, Open("T.rsrc", c.entry));
    // Every row gives its resource the id 1.
    Handle resource = GetResource(TypeOf(c.type), 1);
    ASSERT_NE(nullptr, resource);
    for (auto [offset, value] : c.words) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(value, WordAt(resource, offset));
    }
    for (auto [offset, value] : c.longs) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(value, LongAt(resource, offset));
    }
}

// The offsets depend on the titles. A window's title starts at 18: "ab" with its length byte ends
// at 21, so a pad byte follows before the positioning at 22, while "abc" ends at 22 and needs
// none. In the item list "Hello" takes bytes 16 to 20 and a pad, so the second item starts at 22
// and its bounds at 26; the first word is the number of items less one. In the menu, item 2 is
// disabled, which clears bit 2 of the flags: 0xFFFFFFFB.
const TemplateCase kTemplateCases[] = {
    {"WindowWithPadBeforePositioning",
     R"({"type": "WIND", "id": 1, "window": {"bounds": [40, 50, 577, 1030], "procID": 4,
        "refCon": 305419896, "title": "ab", "positioning": 12298}})",
     "WIND",
     {{0, 40}, {2, 50}, {4, 577}, {6, 1030}, {8, 4}, {10, 256}, {22, 12298}},
     {{14, 305419896}}},
    {"WindowWithoutPad",
     R"({"type": "WIND", "id": 1, "window": {"bounds": [1, 2, 3, 4], "title": "abc",
        "positioning": -24566}})",
     "WIND",
     {{0, 1}, {22, -24566}},
     {}},
    {"Dialog",
     R"({"type": "DLOG", "id": 1, "dialog": {"bounds": [10, 20, 30, 40], "procID": 1,
        "refCon": -2, "items": 128, "title": "", "positioning": 1}})",
     "DLOG",
     {{0, 10}, {6, 40}, {8, 1}, {18, 128}, {22, 1}},
     {{14, -2}}},
    {"Control",
     R"({"type": "CNTL", "id": 1, "control": {"bounds": [1, 2, 3, 4], "value": 5,
        "maximum": 100, "minimum": -100, "procID": 16, "refCon": 7, "title": "On"}})",
     "CNTL",
     {{0, 1}, {8, 5}, {12, 100}, {14, -100}, {16, 16}},
     {{18, 7}}},
    {"ItemList",
     R"({"type": "DITL", "id": 1, "items": [
        {"type": "text", "bounds": [1, 2, 3, 4], "text": "Hello"},
        {"type": "icon", "bounds": [5, 6, 7, 8], "id": 300}]})",
     "DITL",
     {{0, 1}, {6, 1}, {12, 4}, {26, 5}, {32, 8}, {36, 300}},
     {}},
    {"MenuBar",
     R"({"type": "MBAR", "id": 1, "menus": [128, -129, 300]})",
     "MBAR",
     {{0, 3}, {2, 128}, {4, -129}, {6, 300}},
     {}},
    {"Menu",
     R"({"type": "MENU", "id": 1, "menu": {"menuID": 128, "title": "File",
        "items": [{"text": "Open"}, {"text": "-", "enabled": false}]}})",
     "MENU",
     {{0, 128}, {6, 0}},
     {{10, int32_t(0xFFFFFFFB)}}},
    {"Version",
     R"({"type": "vers", "id": 1, "version": {"major": 12, "minor": 3, "region": 513,
        "short": "12.3", "long": "12.3 long"}})",
     "vers",
     {{4, 513}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, TemplateOrder, ::testing::ValuesIn(kTemplateCases),
                         CaseName<TemplateCase>);

// An image and a mask of 16 rows of two bytes each, then a hot spot of two words: 32 + 32 + 4 = 68
// bytes. The leftmost pixel is the highest bit, so "XX" at the start of a row gives 0xC000. The
// casts are there because WordAt returns signed values.
TEST_F(ResourceManagerTest, CursorRowsAndHotSpotArriveAsMachineWords) {
    std::string rows = "\"XX..............\", \"X...............\"";
    for (int i = 2; i < 16; ++i)
        rows += ", \"................\"";
    Open("C.rsrc", "{\"type\": \"CURS\", \"id\": 1, \"cursor\": {\"image\": [" + rows +
                       "], \"hotSpot\": [1, 2]}}");
    Handle cursor = GetResource(MakeResType("CURS"), 1);
    ASSERT_NE(nullptr, cursor);
    ASSERT_EQ(68, GetHandleSize(cursor));
    EXPECT_EQ(int16_t(0xC000), WordAt(cursor, 0));
    EXPECT_EQ(int16_t(0x8000), WordAt(cursor, 2));
    EXPECT_EQ(int16_t(0xC000), WordAt(cursor, 32)); // the mask defaults to the image
    EXPECT_EQ(1, WordAt(cursor, 64));
    EXPECT_EQ(2, WordAt(cursor, 66));
}

TEST_F(ResourceManagerTest, ShortTemplatesAreSwappedOnlyAsFarAsTheirData) {
    // Each claims more than it holds: a list of 40 menus with one, an item list of 32767
    // items with half of one, a window cut inside its title.
    const char* entries[] = {
        R"({"type": "MBAR", "id": 1, "bytes": "0028 0080"})",
        R"({"type": "DITL", "id": 1, "bytes": "7FFF 00000000 0001 0002"})",
        R"({"type": "WIND", "id": 1, "bytes": "0001 0002 0003 0004 0000 0100 0100 00000000 09 41"})",
        R"({"type": "DLOG", "id": 1, "bytes": "00"})",
        R"({"type": "CNTL", "id": 1, "bytes": ""})",
        R"({"type": "MENU", "id": 1, "bytes": "0001 00"})",
    };
    // In step with the entries above: the same index names the entry and its type.
    const char* types[] = {"MBAR", "DITL", "WIND", "DLOG", "CNTL", "MENU"};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(types[i]);
        int16_t file = Open("S" + std::to_string(i) + ".rsrc", entries[i]);
        ASSERT_NE(-1, file);
        // Every pass leaves its file open. The newest is the current one, and Get1Resource keeps
        // to it.
        Handle resource = Get1Resource(TypeOf(types[i]), 1);
        ASSERT_NE(nullptr, resource);
        // The last three hold 1, 0 and 3 bytes, so for them loading without harm is the whole
        // test. In the others the first word is complete and must be swapped, although what it
        // announces is not there.
        if (GetHandleSize(resource) >= 4) {
            EXPECT_EQ(i == 0 ? 40 : i == 1 ? 32767 : 1, WordAt(resource, 0));
        }
    }
}

// ---- Damaged files ----

struct DamageCase {
    const char* name;
    // Changes the laid-out bytes in place. The lambdas below capture nothing, so they convert to
    // this plain function pointer.
    void (*damage)(RawLayout&);
};

// The file begins with four 32-bit numbers, high byte first: the data's offset, the map's offset,
// the data's length and the map's length, at 0, 4, 8 and 12. In the map, the word at 24 gives the
// type list's offset. That list is a count less one, then 8 bytes a type: code, count less one,
// offset of its references. In a reference the name's offset is at 2 and the three-byte data
// offset at 5. Each row spoils one of these or cuts the file short.
const DamageCase kDamageCases[] = {
    {"Intact", [](RawLayout&) {}},
    {"Empty", [](RawLayout& l) { l.bytes.clear(); }},
    {"TruncatedHeader", [](RawLayout& l) { l.bytes.resize(10); }},
    {"TruncatedMap", [](RawLayout& l) { l.bytes.resize(l.bytes.size() - 1); }},
    {"DataLengthPastEnd", [](RawLayout& l) { PutBig(l.bytes, 8, 0x7FFFFFF0, 4); }},
    {"DataOffsetInsideHeader", [](RawLayout& l) { PutBig(l.bytes, 0, 4, 4); }},
    {"MapOffsetPastEnd", [](RawLayout& l) { PutBig(l.bytes, 4, 0xFFFFFFF0, 4); }},
    {"MapLengthWraps", [](RawLayout& l) { PutBig(l.bytes, 12, 0xFFFFFFFF, 4); }},
    {"MapOverlapsData", [](RawLayout& l) { PutBig(l.bytes, 4, l.dataOffset + 2, 4); }},
    {"MapTooShortForItsHeader", [](RawLayout& l) { PutBig(l.bytes, 12, 20, 4); }},
    {"TypeListPastMap", [](RawLayout& l) { PutBig(l.bytes, l.mapOffset + 24, 0xFFF0, 2); }},
    {"TypeCountPastMap",
     [](RawLayout& l) { PutBig(l.bytes, l.mapOffset + l.typeList, 0x0100, 2); }},
    {"ReferenceCountPastMap",
     [](RawLayout& l) { PutBig(l.bytes, l.mapOffset + l.typeList + 2 + 4, 0x0400, 2); }},
    {"ReferenceListPastMap",
     [](RawLayout& l) { PutBig(l.bytes, l.mapOffset + l.typeList + 2 + 6, 0xFFF0, 2); }},
    {"ResourceOffsetPastData",
     [](RawLayout& l) { PutBig(l.bytes, l.mapOffset + l.firstReference + 5, 0xFFFF00, 3); }},
    {"ResourceLengthPastData", [](RawLayout& l) { PutBig(l.bytes, l.dataOffset, 0x00FFFFFF, 4); }},
    {"TypesShareOneFullReferenceList",
     [](RawLayout& l) {
         // The second type's entry starts at 2 + 8. Its references are moved to 2 + 2 * 8 = 18,
         // straight after the two type entries, where the first type's list belongs.
         PutBig(l.bytes, l.mapOffset + l.typeList + 2 + 8 + 6, 2 + 2 * 8, 2);
         // A stored 1 means two references. The list may lie inside the map, then, and still has
         // to be refused, because two types claim the same entries.
         PutBig(l.bytes, l.mapOffset + l.typeList + 2 + 8 + 4, 1, 2);
     }},
    {"NamePastMap",
     [](RawLayout& l) { PutBig(l.bytes, l.mapOffset + l.firstReference + 2, 0x0100, 2); }},
};

class DamagedFile : public ResourceManagerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, OpensOnlyWhenIntact) {
    // One string, "abc" with its length byte, and one window of two bytes: two types, so that the
    // rows on the type list have a second entry to work on.
    RawLayout layout = LayOutRawFile({{"STR ", 1, {3, 'a', 'b', 'c'}}, {"WIND", 2, {0, 1}}});
    GetParam().damage(layout);
    bool intact = std::string(GetParam().name) == "Intact";
    // The same bytes are opened from memory and then from a file, and both ways must come to the
    // same verdict.
    int16_t memory = OpenBytes(layout.bytes);
    EXPECT_EQ(intact, memory != -1);
    // Read before the file is opened below, since that sets the error anew.
    EXPECT_EQ(intact ? OSErr(noErr) : OSErr(mapReadErr), ResError());
    folder.WriteBytes("damaged.rsrc", layout.bytes);
    int16_t file = FSOpenResFile((folder.Path() / "damaged.rsrc").c_str(), fsRdPerm);
    // Opened without the fixture's helper, so it is put on the closing list by hand.
    if (file != -1)
        opened.push_back(file);
    EXPECT_EQ(intact, file != -1);
    if (intact) {
        EXPECT_EQ("abc", TextOf(GetResource(kString, 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedFile, ::testing::ValuesIn(kDamageCases),
                         CaseName<DamageCase>);

// Loads every resource of the current file and every entry of its string lists.
void LoadEverything() {
    // The counts come from the file and may be damaged too, so each index is asked for as a caller
    // would, and a null handle is simply passed over.
    for (int16_t t = 1; t <= Count1Types(); ++t) {
        ResType type = 0;
        Get1IndType(&type, t);
        for (int16_t r = 1; r <= Count1Resources(type); ++r) {
            Handle resource = Get1IndResource(type, r);
            if (resource)
                ReleaseResource(resource);
        }
    }
    Str255 text;
    // Starts at 0, which is before the first entry, so that a call outside the list is tried as
    // well.
    for (int16_t index = 0; index < 5; ++index)
        GetIndString(text, 230, index);
}

// Damages a file with resources of many kinds in 3000 random ways. Either answer to the open is
// accepted; what counts is that neither opening, loading nor closing crashes or reads where it may
// not.
TEST_F(ResourceManagerTest, RandomlyDamagedFilesOpenOrFailWithoutHarm) {
    std::string path = folder.Build("All.rsrc", AllKindsOfResources());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> intact((std::istreambuf_iterator<char>(in)), {});
    // Makes sure the file was built and read; an empty one would also make the remainders below
    // divide by zero.
    ASSERT_GT(intact.size(), 256u);
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(6);
    int openedCount = 0;
    for (int round = 0; round < 3000; ++round) {
        // Starts from the intact bytes each time, so damage does not pile up from round to round.
        std::vector<uint8_t> bytes = intact;
        // One to eight bytes are overwritten, and every tenth round also cuts the file to a random
        // shorter length, possibly to nothing.
        int changes = 1 + int(random() % 8);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = uint8_t(random());
        if (round % 10 == 0)
            bytes.resize(random() % bytes.size());
        // Not opened with OpenBytes, which would keep each file open until TearDown; here it is
        // closed at the end of its round.
        int16_t reference = OpenResFileFromMemory(bytes.data(), bytes.size());
        if (reference == -1)
            continue;
        // Counted so that the test cannot pass by refusing every file and loading nothing.
        ++openedCount;
        LoadEverything();
        CloseResFile(reference);
    }
    EXPECT_GT(openedCount, 100); // most changes hit the data, which opens
}

TEST_F(ResourceManagerTest, FileWithoutResourcesOpensEmpty) {
    // A file without resources is valid, unlike one without bytes, which the damaged files' rows
    // expect to be refused.
    ASSERT_NE(-1, Open("E.rsrc", ""));
    EXPECT_EQ(0, Count1Types());
    EXPECT_EQ(nullptr, GetResource(kString, 1));
}

} // namespace
