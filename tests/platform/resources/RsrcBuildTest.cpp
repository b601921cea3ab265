// The resource builder: sources it refuses with a message, texts in Mac Roman, names, and
// the layouts of the kinds that the reader leaves in file order.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "ResourceManager.h"

namespace {

// Runs JSON sources through the resource builder and checks either the refusal it prints or the
// bytes it writes. The refusal tests call RunSource on a fresh folder, expect a non-zero result
// and search the folder's messages file, which Messages reads whole. The layout tests share a
// fixture that builds one file of four resources, opens it through the Resource Manager and closes
// it after each test. They compare the bytes behind the handles from GetResource, using Big for
// fields that are still in file order.
std::string Messages(const ResourceFixtureFolder& folder) {
    std::ifstream in(folder.Path() / "messages");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Shifts the bytes in with the most significant first, so the result does not depend on the host's
// byte order: 0x80 0x01 gives 0x8001. The cast to uint8_t keeps bytes above 0x7F from being
// sign-extended. A width above 4 would push the first bytes out of the result, and nothing here
// checks the handle's size.
uint32_t Big(const char* data, int offset, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | uint8_t(data[offset + i]);
    return value;
}

TEST(RsrcBuild, RefusesFaultySourcesNamingTheEntry) {
    struct Case {
        const char* source;
        // A fragment to be found anywhere in the messages, so the wording around it may change
        // without breaking the case.
        const char* message;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"items": []})", "\"resources\" list"},
        {R"({"resources": [{"id": 1, "string": "x"}]})", "\"type\" is missing"},
        {R"({"resources": [{"type": "STR", "id": 1, "string": "x"}]})", "four characters"},
        {R"({"resources": [{"type": "STR ", "id": 40000, "string": "x"}]})",
         "\"id\" is out of range"},
        {R"({"resources": [{"type": "STR ", "id": 1}]})", "no contents"},
        {R"({"resources": [{"type": "STR ", "id": 1, "string": "x", "bytes": ""}]})",
         "more than one kind"},
        {R"({"resources": [{"type": "STR ", "id": 1, "string": "x"},
                           {"type": "STR ", "id": 1, "string": "y"}]})",
         "'STR ' 1 is given twice"},
        {R"({"resources": [{"type": "DLOG", "id": 1, "window": {"bounds": [0, 0, 1, 1]}}]})",
         "entry 1 ('DLOG' 1): \"window\" belongs to type 'WIND'"},
        {R"({"resources": [{"type": "STR ", "id": 1, "string": "\u4e00"}]})", "Mac Roman lacks"},
        {R"({"resources": [{"type": "WIND", "id": 1, "window": {"bounds": [0, 0, 1]}}]})",
         "[top, left, bottom, right]"},
        {R"({"resources": [{"type": "DITL", "id": 1, "items": [{"type": "slider",
            "bounds": [0, 0, 1, 1]}]}]})",
         "not a known item type"},
        {R"({"resources": [{"type": "DITL", "id": 1, "items": [{"type": "icon",
            "bounds": [0, 0, 1, 1]}]}]})",
         "\"id\" is missing"},
        {R"({"resources": [{"type": "abcd", "id": 1, "bytes": "0g"}]})", "hexadecimal"},
        {R"({"resources": [{"type": "vers", "id": 1, "version": {"stage": "gamma"}}]})",
         "\"stage\""},
        {R"({"resources": [{"type": "crsr", "id": 1, "colorCursor": {"colors": {"X": [0, 0, 0]},
            "pixels": ["Y...............", "", "", "", "", "", "", "", "", "", "", "", "", "",
            "", ""]}}]})",
         "16 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A new folder for each case keeps the messages or output of an earlier source from
        // deciding this one.
        ResourceFixtureFolder folder;
        EXPECT_NE(0, folder.RunSource(c.source));
        EXPECT_NE(std::string::npos, Messages(folder).find(c.message)) << Messages(folder);
        // A refused source must leave no output file behind, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.rsrc"));
    }
}

TEST(RsrcBuild, RefusesTextsLongerThan255Bytes) {
    ResourceFixtureFolder folder;
    // One byte more than a single length byte can count, so this is the shortest text that has to
    // be refused.
    std::string text(256, 'a');
    EXPECT_NE(0, folder.RunSource(R"({"resources": [{"type": "STR ", "id": 1, "string": ")" + text +
                                  "\"}]}"));
    EXPECT_NE(std::string::npos, Messages(folder).find("longer than 255 bytes"));
}

class RsrcBuildLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // The cursor is sixteen rows of sixteen characters. Only the first two pixels of the top
        // row name a colour, A and then B; the dots have no entry in the colour list and stay
        // outside the mask.
        std::string pixels = R"("AB..............")";
        // Starts at 1 because the top row is already in the list; each further row brings its own
        // leading comma.
        for (int i = 1; i < 16; ++i)
            pixels += R"(, "................")";
        mPath = mFolder.Build("L.rsrc", R"({"resources": [
            {"type": "STR ", "id": 7, "name": "Café", "string": "Menu…"},
            {"type": "MENU", "id": 128, "menu": {"title": "File", "items": [
                {"text": "About…", "key": "A", "mark": 18, "style": 1},
                {"text": "-", "enabled": false}]}},
            {"type": "vers", "id": 1, "version": {"major": 12, "minor": 3, "bugfix": 4,
                "stage": "beta", "prerelease": 5, "short": "12.3.4b5", "long": "long"}},
            {"type": "crsr", "id": 1, "colorCursor": {"pixels": [)" +
                                            pixels + R"(],
                "colors": {"A": [255, 255, 255], "B": [0, 0, 128]}, "hotSpot": [3, 4]}}]})");
        mReference = FSOpenResFile(mPath.c_str(), fsRdPerm);
        ASSERT_NE(-1, mReference);
    }
    // Each test gets its own open file, so handles obtained in a test must not be used after this
    // point.
    void TearDown() override { CloseResFile(mReference); }

    ResourceFixtureFolder mFolder;
    std::string mPath;
    int16_t mReference = -1;
};

TEST_F(RsrcBuildLayout, TextsAndNamesAreMacRoman) {
    Handle text = GetResource(MakeResType("STR "), 7);
    ASSERT_NE(nullptr, text);
    // The ellipsis takes three bytes in UTF-8 but one, 0xC9, in Mac Roman, so the length byte is 5
    // and not 7. With that byte in front the handle holds 6 bytes.
    EXPECT_EQ(std::string("\x05Menu\xC9", 6), std::string(*text, std::size_t(GetHandleSize(text))));
    std::ifstream in(mPath, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), {});
    // Only one resource in the fixture has a name, and the name is expected as the last five bytes
    // of the file: length 4, then "Caf" and 0x8E. The literal is split because C, a and f are
    // hexadecimal digits and would otherwise be taken into the \x04 escape.
    EXPECT_EQ(std::string("\x04"
                          "Caf\x8E"),
              file.substr(file.size() - 5));
}

TEST_F(RsrcBuildLayout, MenuItemsFollowTheTitle) {
    Handle menu = GetResource(MakeResType("MENU"), 128);
    ASSERT_NE(nullptr, menu);
    // After the title each item is a length byte, its text and four bytes: icon, key, mark and
    // style. The first item's mark 18 appears as 0x12, the second item leaves all four at zero,
    // and a zero length ends the list.
    const char expected[] = "\x04"
                            "File"
                            "\x06"
                            "About\xC9"
                            "\x00"
                            "A"
                            "\x12"
                            "\x01"
                            "\x01"
                            "-"
                            "\x00\x00\x00\x00"
                            "\x00";
    // The 14 bytes are the menu's fixed part ahead of the title. Taking 1 from sizeof drops the
    // literal's own terminator but keeps the embedded zeros, giving 14 + 23 = 37.
    ASSERT_EQ(14 + int32_t(sizeof expected - 1), GetHandleSize(menu));
    EXPECT_EQ(std::string(expected, sizeof expected - 1),
              std::string(*menu + 14, sizeof expected - 1));
    int32_t enableFlags = 0;
    // Copied as a host integer, not through Big, because this field is expected in the host's byte
    // order.
    std::memcpy(&enableFlags, *menu + 10, 4);
    // Bit n stands for item n, so clearing bit 2 takes 4 from 0xFFFFFFFF.
    EXPECT_EQ(int32_t(0xFFFFFFFB), enableFlags); // item 2 disabled
}

TEST_F(RsrcBuildLayout, VersionNumbersAreBinaryCodedDecimal) {
    Handle version = GetResource(MakeResType("vers"), 1);
    ASSERT_NE(nullptr, version);
    EXPECT_EQ(0x12u, Big(*version, 0, 1));
    // Minor 3 and bugfix 4 share one byte, a decimal digit in each half.
    EXPECT_EQ(0x34u, Big(*version, 1, 1));
    EXPECT_EQ(0x60u, Big(*version, 2, 1));
    EXPECT_EQ(5u, Big(*version, 3, 1));
}

// A colour cursor stays in file order: the record, its pixel map, 8-bit pixels and the
// colour table, each at the offset the record names.
TEST_F(RsrcBuildLayout, ColourCursorHoldsItsPixelMapPixelsAndColours) {
    Handle cursor = GetResource(MakeResType("crsr"), 1);
    ASSERT_NE(nullptr, cursor);
    const char* c = *cursor;
    // Record 96, pixel map 50, one byte for each of 16 x 16 pixels, colour table header 8 and two
    // entries of 8 bytes: 426 in all.
    ASSERT_EQ(96 + 50 + 256 + 8 + 2 * 8, GetHandleSize(cursor));
    EXPECT_EQ(0x8001u, Big(c, 0, 2));
    EXPECT_EQ(96u, Big(c, 2, 4));
    EXPECT_EQ(146u, Big(c, 6, 4));
    // The leftmost pixel is the top bit. A is white and leaves 0x8000 clear, while B in the second
    // column sets 0x4000.
    EXPECT_EQ(0x4000u, Big(c, 20, 2));     // one-bit image: only the dark pixel B
    EXPECT_EQ(0xC000u, Big(c, 52, 2));     // mask: both pixels
    EXPECT_EQ(3u, Big(c, 84, 2));          // hot spot v
    EXPECT_EQ(4u, Big(c, 86, 2));          // hot spot h
    // Sixteen bytes a row, with the top bit set to mark a pixel map instead of a plain bitmap.
    EXPECT_EQ(0x8010u, Big(c, 96 + 4, 2)); // row bytes
    EXPECT_EQ(8u, Big(c, 96 + 32, 2));     // pixel size
    // The pixels start at 146 and take 256 bytes, so the table follows at 402.
    EXPECT_EQ(402u, Big(c, 96 + 42, 4));   // colour table offset
    EXPECT_EQ(0u, Big(c, 146, 1));         // A
    EXPECT_EQ(1u, Big(c, 147, 1));         // B
    EXPECT_EQ(1u, Big(c, 402 + 6, 2));     // two colours, counted minus one
    // Entries start 8 bytes into the table, each with a two-byte value before red, green and blue.
    // This is A's red, 255 widened to 0xFFFF.
    EXPECT_EQ(0xFFFFu, Big(c, 402 + 8 + 2, 2));
    // B's entry starts at 402 + 16 and its blue lies 6 bytes in. The component 128 is widened by
    // repeating its byte, 0x80 to 0x8080.
    EXPECT_EQ(0x8080u, Big(c, 402 + 16 + 6, 2));
}

} // namespace
