// Opening the application's resource files and reading texts and versions from them.
#include "UUResourceUtilities.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MacUUControlResource.h"
#include "MacUUDialogItemListResource.h"
#include "MacUUDialogResource.h"
#include "MacUUMenuBarResource.h"
#include "MacUUWindowResource.h"
#include "ResourceFileFixture.h"
#include "ResourceSamples.h"
#include "UUVariableSizeString.h"

namespace {

// Checks UUResourceUtilities against small resource files that are described in JSON and built for
// the test. The string and version tests read from entries opened by the fixture, usually into
// both a fixed and a variable string, because the two kinds of output must agree. The file tests
// redirect the application's resource folder to a scratch folder and watch which resource file is
// current. The last test damages resource data at random and runs the readers over it. Signature
// and resource folder are settings shared by the whole process, so tests that change them put them
// back.
const char* const kStrings = R"(
    {"type": "STR ", "id": 250, "string": "Vistrel"},
    {"type": "STR ", "id": 251, "string": ""},
    {"type": "STR ", "id": 252, "bytes": "09 41 42"},
    {"type": "STR#", "id": 230, "strings": ["Scripts", "", "Sounds"]},
    {"type": "STR#", "id": 239, "strings": ["LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"]})";

class UUResourceUtilitiesStrings : public ResourceFileTest {
protected:
    // Runs before each test of this fixture, so the tests find the entries of kStrings already
    // open.
    void SetUp() override { OpenEntries(kStrings); }
};

// The return value is what tells an empty string from a missing one: 251 exists and is empty, 253
// does not exist, and both give an empty text. Entry 252 claims nine characters in its length byte
// but has only two, so the read stops at the end of the data and gives "AB".
TEST_F(UUResourceUtilitiesStrings, StringResourcesReadWithTheirResult) {
    struct Case {
        int32_t id;
        bool found;
        std::string text;
    } cases[] = {{250, true, "Vistrel"}, {251, true, ""}, {252, true, "AB"}, {253, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Filled beforehand, so that a failed read which left the output untouched would show up
        // as "old".
        UUFixedSizeString<256> fixed("old");
        UUVariableSizeString variable("old");
        EXPECT_EQ(c.found, UUResourceUtilities::GetString(c.id, &fixed));
        EXPECT_EQ(c.found, UUResourceUtilities::GetString(c.id, &variable));
        EXPECT_EQ(c.text, fixed.GetString());
        EXPECT_EQ(c.text, variable.GetString());
    }
}

TEST_F(UUResourceUtilitiesStrings, StringIsLoadedAfreshOnEveryRead) {
    UUFixedSizeString<256> text;
    ASSERT_TRUE(UUResourceUtilities::GetString(250, &text));
    // Reading the same entry twice catches a first read that altered the loaded data or left the
    // resource unusable.
    ASSERT_TRUE(UUResourceUtilities::GetString(250, &text));
    EXPECT_STREQ("Vistrel", text.GetString());
}

TEST_F(UUResourceUtilitiesStrings, MissingStringGivesTheDefault) {
    UUFixedSizeString<256> fixed;
    UUVariableSizeString variable;
    // The default is stored, but the result is still false, so a caller can tell it from a real
    // entry.
    EXPECT_FALSE(UUResourceUtilities::GetString(999, &fixed, "fallback"));
    EXPECT_STREQ("fallback", fixed.GetString());
    EXPECT_FALSE(UUResourceUtilities::GetString(999, &variable, "fallback"));
    EXPECT_STREQ("fallback", variable.GetString());
    // A null default is allowed and counts as empty; the "fallback" from the call above must be
    // gone.
    EXPECT_FALSE(UUResourceUtilities::GetString(999, &fixed, nullptr));
    EXPECT_STREQ("", fixed.GetString());
    // An entry that exists but is empty wins over the default.
    EXPECT_TRUE(UUResourceUtilities::GetString(251, &fixed, "fallback"));
    EXPECT_STREQ("", fixed.GetString());
}

// List 230 has three entries, so 0 to 2 are valid, while 3 and -1 fall just outside, and list 231
// does not exist. Entry 1 is present but empty and is reported as not found, unlike an empty
// single string, which GetString does find.
TEST_F(UUResourceUtilitiesStrings, IndexedStringsCountFromZero) {
    struct Case {
        int32_t list, index;
        bool found;
        std::string text;
    } cases[] = {{230, 0, true, "Scripts"}, {230, 1, false, ""},  {230, 2, true, "Sounds"},
                 {230, 3, false, ""},       {230, -1, false, ""}, {231, 0, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.index));
        UUFixedSizeString<256> fixed("old");
        UUVariableSizeString variable("old");
        EXPECT_EQ(c.found, UUResourceUtilities::GetIndexedString(c.list, c.index, &fixed));
        EXPECT_EQ(c.found, UUResourceUtilities::GetIndexedString(c.list, c.index, &variable));
        EXPECT_EQ(c.text, fixed.GetString());
        EXPECT_EQ(c.text, variable.GetString());
    }
}

// A 255-byte entry fills its length-prefixed buffer; terminating it once wrote a byte past
// the buffer (found by the resource-file fuzzer).
TEST_F(UUResourceUtilitiesStrings, LongestIndexedStringIsReadWhole) {
    UUFixedSizeString<256> fixed;
    UUVariableSizeString variable;
    EXPECT_TRUE(UUResourceUtilities::GetIndexedString(239, 0, &fixed));
    EXPECT_TRUE(UUResourceUtilities::GetIndexedString(239, 0, &variable));
    // A one-byte length cannot count beyond 255, so no entry can be longer than this one.
    EXPECT_EQ(std::string(255, 'L'), fixed.GetString());
    EXPECT_EQ(std::string(255, 'L'), variable.GetString());
}

TEST_F(UUResourceUtilitiesStrings, IndexedStringWithoutEntryGivesTheDefault) {
    UUFixedSizeString<256> fixed;
    UUVariableSizeString variable;
    EXPECT_FALSE(UUResourceUtilities::GetIndexedString(230, 3, &fixed, "none"));
    EXPECT_STREQ("none", fixed.GetString());
    // Index 1 is the empty entry of the list; it takes the default just as an index past the end
    // does.
    EXPECT_FALSE(UUResourceUtilities::GetIndexedString(230, 1, &variable, "none"));
    EXPECT_STREQ("none", variable.GetString());
    EXPECT_TRUE(UUResourceUtilities::GetIndexedString(230, 0, &fixed, "none"));
    EXPECT_STREQ("Scripts", fixed.GetString());
}

using UUResourceUtilitiesVersions = ResourceFileTest;

TEST_F(UUResourceUtilitiesVersions, VersionTextsComeFromTheirVersionResources) {
    OpenEntries(R"(
        {"type": "vers", "id": 1, "version": {"major": 2, "minor": 1, "short": "2.1",
            "long": "2.1, the release"}},
        {"type": "vers", "id": 2, "version": {"short": "", "long": "Vistrel ZR 2.1"}})");
    UUFixedSizeString<256> fixed;
    UUVariableSizeString variable;
    EXPECT_TRUE(UUResourceUtilities::GetApplicationVersion(&fixed));
    // The long text of version resource 1 is expected, not its short text "2.1".
    EXPECT_STREQ("2.1, the release", fixed.GetString());
    EXPECT_TRUE(UUResourceUtilities::GetApplicationVersionDescription(&variable));
    EXPECT_STREQ("Vistrel ZR 2.1", variable.GetString());
    EXPECT_TRUE(GetVersResourceString(2, &fixed));
    EXPECT_STREQ("Vistrel ZR 2.1", fixed.GetString());
    // There is no version resource 3, and the text left by the read of number 2 must be cleared.
    EXPECT_FALSE(GetVersResourceString(3, &fixed));
    EXPECT_STREQ("", fixed.GetString());
}

TEST_F(UUResourceUtilitiesVersions, VersionFallsBackToTheSignatureResource) {
    OpenEntries(R"({"type": "VZR2", "id": 0, "string": "Vistrel ZR, signature"})");
    UUFixedSizeString<256> text;
    // Without a version resource the text is looked for under the application's signature, which
    // does not match the entry yet.
    EXPECT_FALSE(UUResourceUtilities::GetApplicationVersion(&text));
    // The signature outlives this test, so it is kept here and set back below. The checks in
    // between are EXPECT, which do not leave the test early and so cannot skip that step.
    uint32_t previous = UUResourceUtilities::GetApplicationSignature();
    UUResourceUtilities::SetApplicationSignature(MakeResType("VZR2"));
    UUVariableSizeString variable;
    EXPECT_TRUE(UUResourceUtilities::GetApplicationVersion(&variable));
    EXPECT_STREQ("Vistrel ZR, signature", variable.GetString());
    UUResourceUtilities::SetApplicationSignature(previous);
    EXPECT_FALSE(UUResourceUtilities::GetApplicationVersionDescription(&text));
}

// Needs no resource file or fixture. Both outputs start as "old" to show that a failed call
// empties them.
TEST(UUResourceUtilitiesComment, NoVolumeKeepsADesktopDatabase) {
    UUFixedSizeString<256> fixed("old");
    UUVariableSizeString variable("old");
    EXPECT_FALSE(UUResourceUtilities::GetApplicationComment(&fixed));
    EXPECT_FALSE(UUResourceUtilities::GetApplicationComment(&variable));
    EXPECT_STREQ("", fixed.GetString());
    EXPECT_STREQ("", variable.GetString());
}

// Opening from the bundle's Resources folder, which the tests point at a scratch folder.
class UUResourceUtilitiesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FSVolumeRefNum volume = 0;
        int32_t directoryID = 0;
        // The folder setting takes a volume and directory ID, so the scratch folder's path is
        // converted first. If that fails, the test body is not run.
        ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(mFolder.Path().c_str(), &volume, &directoryID));
        UUDirectory folder(directoryID, volume);
        UUResourceUtilities::SetApplicationResourceFolder(&folder);
    }
    // Null takes the redirection back, so that later tests do not look in a folder that is gone.
    void TearDown() override { UUResourceUtilities::SetApplicationResourceFolder(nullptr); }

    // Destroyed with the fixture, after TearDown has already undone the setting that refers to it.
    ResourceFixtureFolder mFolder;
};

TEST_F(UUResourceUtilitiesFiles, OpenedFileBecomesCurrentAndCloses) {
    mFolder.Build("MFResources.rsrc",
                  R"({"resources": [{"type": "STR ", "id": 1, "string": "framework"}]})");
    // Kept so that closing can be shown to bring back the file that was current before, whichever
    // that was.
    int16_t before = CurResFile();
    int16_t reference = UUResourceUtilities::OpenApplicationResource("MFResources.rsrc");
    ASSERT_NE(-1, reference);
    EXPECT_EQ(reference, CurResFile());
    UUFixedSizeString<256> text;
    EXPECT_TRUE(UUResourceUtilities::GetString(1, &text));
    EXPECT_STREQ("framework", text.GetString());
    UUResourceUtilities::CloseApplicationResource(reference);
    EXPECT_EQ(before, CurResFile());
    // The string came only from the closed file, so it can no longer be found.
    EXPECT_FALSE(UUResourceUtilities::GetString(1, &text));
}

TEST_F(UUResourceUtilitiesFiles, ReopenedFileIsMadeCurrentAgain) {
    mFolder.Build("A.rsrc", R"({"resources": []})");
    mFolder.Build("B.rsrc", R"({"resources": []})");
    int16_t a = UUResourceUtilities::OpenApplicationResource("A.rsrc");
    int16_t b = UUResourceUtilities::OpenApplicationResource("B.rsrc");
    EXPECT_EQ(b, CurResFile());
    // Opening a file that is already open returns the same reference and moves it to the front. It
    // adds nothing more to close, which is why A is closed just once below.
    EXPECT_EQ(a, UUResourceUtilities::OpenApplicationResource("A.rsrc"));
    EXPECT_EQ(a, CurResFile());
    UUResourceUtilities::CloseApplicationResource(b);
    UUResourceUtilities::CloseApplicationResource(a);
}

TEST_F(UUResourceUtilitiesFiles, MissingOrUnusableFilesGiveMinusOne) {
    // Four bytes are too few even for the 16-byte header of a resource file, so the file exists
    // but cannot be opened.
    mFolder.WriteBytes("Damaged.rsrc", {0, 0, 0, 1});
    // A missing file is not handed to the resource service, whose last result stays.
    CurResFile();
    EXPECT_EQ(-1, UUResourceUtilities::OpenApplicationResource("Missing.rsrc"));
    // This noErr was left by the CurResFile call above, which is made for that purpose.
    EXPECT_EQ(noErr, ResError());
    EXPECT_EQ(-1, UUResourceUtilities::OpenApplicationResource("Damaged.rsrc"));
    EXPECT_EQ(mapReadErr, ResError());
    EXPECT_EQ(-1, UUResourceUtilities::OpenApplicationResource(""));
    // An empty name and a name that climbs out of the folder give -1 as well.
    EXPECT_EQ(-1, UUResourceUtilities::OpenApplicationResource("../Damaged.rsrc"));
    UUDirectory invalid;
    // Comes last because it replaces the scratch folder for the rest of the test; TearDown resets
    // it.
    UUResourceUtilities::SetApplicationResourceFolder(&invalid);
    EXPECT_EQ(-1, UUResourceUtilities::OpenApplicationResource("Damaged.rsrc"));
}

// Every reader over one file whose resource data were damaged at random; the sanitizers
// catch any read outside the loaded data.
void ReadEverything() {
    UUFixedSizeString<256> text;
    // Results are ignored throughout, because damaged data may yield any text or none. All that
    // counts is that no read leaves the data.
    UUResourceUtilities::GetString(250, &text);
    for (int32_t index = 0; index < 4; ++index)
        UUResourceUtilities::GetIndexedString(230, index, &text);
    UUResourceUtilities::GetApplicationVersion(&text);
    MacUUWindowResource window(200);
    MacUUDialogResource dialog(128);
    // Builds a window resource from a dialog resource, so the damaged dialog data passes through
    // this path too.
    MacUUWindowResource fromDialog(dialog);
    MacUUControlResource control(300);
    MacUUMenuBarResource menuBar(225);
    MacUUDialogItemListResource items(128, UUDeltaBase<>(1, 1));
    UUBoxBase<> box;
    // The bound is <=, so GetControlInfo is called once more than there are items, and once even
    // when the count is 0.
    for (int32_t i = 0; i <= items.GetItemCount(); ++i)
        items.GetControlInfo(&box, &text, nullptr, MacUUDialogItemListResource::cPushButton);
}

TEST(UUResourceUtilitiesDamage, DamagedResourcesAreReadWithinTheirData) {
    ResourceFixtureFolder folder;
    std::string path = folder.Build("All.rsrc", AllKindsOfResources());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> intact((std::istreambuf_iterator<char>(in)), {});
    // Makes sure that the header bytes read next exist and that the file reaches beyond offset
    // 256, where the damage begins.
    ASSERT_GT(intact.size(), 256u);
    // The header stores the length of the resource data in bytes 8 to 11, highest byte first. For
    // example, 00 00 01 2C gives 300, and the damage then falls on offsets 256 to 555, leaving
    // header and map intact.
    uint32_t dataLength = uint32_t(intact[8]) << 24 | uint32_t(intact[9]) << 16 |
                          uint32_t(intact[10]) << 8 | intact[11];
    // The fixed seed produces the same damage in every run, so a failing round can be repeated.
    std::mt19937 random(125);
    for (int round = 0; round < 1500; ++round) {
        // Each round starts from the intact bytes, so damage does not add up: at most six bytes
        // differ, fewer if a position or value repeats.
        std::vector<uint8_t> bytes = intact;
        for (int i = 0; i < 6; ++i)
            bytes[256 + random() % dataLength] = uint8_t(random());
        int16_t reference = OpenResFileFromMemory(bytes.data(), bytes.size());
        // Refusing a damaged file is an acceptable outcome, and there is then nothing to read or
        // close.
        if (reference == -1)
            continue;
        ReadEverything();
        // Closed before bytes goes out of scope at the end of the round, and so that 1500 rounds
        // do not pile up open files.
        CloseResFile(reference);
    }
}

} // namespace
