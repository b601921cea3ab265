// Parameter reading and writing by keyword and by list index, files and folders of an
// open-documents list, and the check that every parameter was read.
#include "MacUUAppleEventUtilities.h"

#include <cstring>

#include <gtest/gtest.h>

#include "AppleEvents.h"
#include "TemporaryVolume.h"
#include "UUFileSystem.h"

namespace {

// Writes Apple event parameters through the utility functions and reads them back, both from an
// event by keyword and from a list by position, and checks the error codes and cleared outputs of
// failed reads. A negative index selects the keyword and an index from 0 up selects a list item,
// so one function serves both containers. The file tests fill a list with specifications of a
// file, a folder and the volume itself, then read them as files or as folders. Descriptors made in
// a fixture are disposed of by that fixture.
constexpr uint32_t cKeyword = MakeAECode("valu");

class MacUUAppleEventUtilitiesTest : public ::testing::Test {
protected:
    MacUUAppleEventUtilitiesTest() {
        AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &mEvent);
        AECreateList(&mList);
    }
    ~MacUUAppleEventUtilitiesTest() override {
        AEDisposeDesc(&mEvent);
        AEDisposeDesc(&mList);
    }

    AppleEvent mEvent;
    AEDescList mList;
};

TEST_F(MacUUAppleEventUtilitiesTest, ValuesWrittenAreReadBackByKeywordAndByIndex) {
    for (AEDesc* target : {&mEvent, &mList}) {
        // -1 makes the calls use the keyword, and 0 addresses the first list item, for which the
        // platform call further down uses 1.
        int32_t index = target == &mEvent ? -1 : 0;
        SCOPED_TRACE(index);
        using U = MacUUAppleEventUtilities;
        ASSERT_EQ(noErr, U::WriteShortParameter(target, cKeyword, index, -2));
        int16_t shortValue = 0;
        EXPECT_EQ(noErr, U::ReadShortParameter(target, cKeyword, index, &shortValue));
        EXPECT_EQ(-2, shortValue);
        // This write goes to the same place as the short value before it and replaces it; the list
        // does not grow, as the text written last is still found at position 1.
        ASSERT_EQ(noErr, U::WriteLongParameter(target, cKeyword, index, -70000));
        int32_t longValue = 0;
        EXPECT_EQ(noErr, U::ReadLongParameter(target, cKeyword, index, &longValue));
        EXPECT_EQ(-70000, longValue);
        ASSERT_EQ(noErr, U::WriteBooleanParameter(target, cKeyword, index, true));
        bool flag = false;
        EXPECT_EQ(noErr, U::ReadBooleanParameter(target, cKeyword, index, &flag));
        EXPECT_TRUE(flag);
        // Another type than the one stored reads as a failure and zero.
        longValue = 5;
        // The boolean written above is still stored, so reading it as a long fails and does not
        // convert it.
        EXPECT_EQ(errAECoercionFail, U::ReadLongParameter(target, cKeyword, index, &longValue));
        EXPECT_EQ(0, longValue);
        ASSERT_EQ(noErr, U::WriteStringParameter(target, cKeyword, index, "abc"));
        int32_t size = 0;
        DescType type = 0;
        char text[4] = {};
        // The platform's own calls are used here because they report the stored size, which shows
        // whether a terminator was written.
        OSErr read = index < 0 ? AEGetParamPtr(target, cKeyword, typeChar, &type, text, 4, &size)
                               : AEGetNthPtr(target, 1, typeChar, nullptr, &type, text, 4, &size);
        EXPECT_EQ(noErr, read);
        EXPECT_EQ(3, size); // no terminator
    }
}

TEST_F(MacUUAppleEventUtilitiesTest, AnyNonZeroByteIsTrue) {
    // Stored through the platform call, since WriteBooleanParameter takes a bool and could not be
    // asked for this byte.
    ASSERT_EQ(noErr, AEPutParamPtr(&mEvent, cKeyword, typeBoolean, "\x80", 1));
    bool flag = false;
    EXPECT_EQ(noErr, MacUUAppleEventUtilities::ReadBooleanParameter(&mEvent, cKeyword, -1, &flag));
    EXPECT_TRUE(flag);
}

TEST_F(MacUUAppleEventUtilitiesTest, MissingParameterReadsAsZeroWithThePlatformsCode) {
    // Starting from 9 makes the zero visible as something the failed read wrote.
    int16_t value = 9;
    EXPECT_EQ(errAEDescNotFound,
              MacUUAppleEventUtilities::ReadShortParameter(&mEvent, cKeyword, -1, &value));
    EXPECT_EQ(0, value);
    value = 9;
    // An empty list reports a bad item, while an event without the keyword reports a descriptor
    // that was not found.
    EXPECT_EQ(errAEBadListItem,
              MacUUAppleEventUtilities::ReadShortParameter(&mList, cKeyword, 0, &value));
    EXPECT_EQ(0, value);
}

TEST_F(MacUUAppleEventUtilitiesTest, UnreadDirectParameterIsReported) {
    // An event without a direct parameter has nothing left unread, so it passes.
    EXPECT_EQ(noErr, MacUUAppleEventUtilities::AreAllParametersUsed(&mEvent));
    ASSERT_EQ(noErr, AEPutParamDesc(&mEvent, keyDirectObject, &mList));
    EXPECT_EQ(errAEParamMissed, MacUUAppleEventUtilities::AreAllParametersUsed(&mEvent));
    AEDescList documents;
    // Fetching the parameter is what marks it as read; the fetched list itself is not needed and
    // is disposed of at once.
    ASSERT_EQ(noErr, AEGetParamDesc(&mEvent, keyDirectObject, typeAEList, &documents));
    AEDisposeDesc(&documents);
    EXPECT_EQ(noErr, MacUUAppleEventUtilities::AreAllParametersUsed(&mEvent));
    // A list is not an event, so the question is refused and not answered with success.
    EXPECT_EQ(errAEWrongDataType, MacUUAppleEventUtilities::AreAllParametersUsed(&mList));
}

TEST_F(MacUUAppleEventUtilitiesTest, ForegroundIsGranted) {
    EXPECT_EQ(noErr, MacUUAppleEventUtilities::TryBecomingForeground());
}

// Files of an open-documents list on a temporary volume.
class MacUUAppleEventFileTest : public TemporaryVolumeTest {
protected:
    void SetUp() override {
        TemporaryVolumeTest::SetUp();
        mFolder.MakeFolder("Pictures/Album");
        mFolder.MakeFile("Pictures/one.jpg", 10);
        AECreateList(&mList);
        mPictures = Folder("Pictures");
        // The order fixes the indexes used by the tests: 0 is the file, 1 the folder and 2 the
        // volume's root.
        Add(mPictures, "one.jpg");
        Add(mPictures, "Album");
        Add(mRoot, "");
    }
    void TearDown() override { AEDisposeDesc(&mList); }

    void Add(const UUDirectory& folder, const char* name) {
        FSSpec spec = UUFileSystem::BuildFSSpec(folder, name);
        // An empty name stands for the volume itself, which is described as an item called "Disk"
        // inside the parent of the root folder.
        if (!name[0])
            spec = {folder.GetVolume(), UUDirectory::cRootParentID, "Disk"};
        // Position 0 appends to the list, so the items keep the order in which they were added.
        ASSERT_EQ(noErr, AEPutPtr(&mList, 0, typeFSS, &spec, sizeof spec));
    }

    AEDescList mList;
    UUDirectory mPictures;
};

TEST_F(MacUUAppleEventFileTest, IndexZeroReadsTheFirstDocumentAndOneTheSecond) {
    UUDirectory folder;
    UUFileSystemString<256> name;
    ASSERT_EQ(noErr, MacUUAppleEventUtilities::ReadFileParameter(&mList, keyDirectObject, 0,
                                                                 &folder, &name));
    EXPECT_EQ(mPictures, folder);
    EXPECT_STREQ("one.jpg", name.GetString());
    ASSERT_EQ(noErr, MacUUAppleEventUtilities::ReadFileParameter(&mList, keyDirectObject, 1,
                                                                 &folder, &name));
    EXPECT_STREQ("Album", name.GetString());
    // The list has items 0 to 2, so 3 is past its end. Folder and name still hold the values for
    // "Album" and must be cleared.
    EXPECT_EQ(errAEBadListItem, MacUUAppleEventUtilities::ReadFileParameter(&mList, keyDirectObject,
                                                                            3, &folder, &name));
    EXPECT_FALSE(folder.IsValid());
    EXPECT_STREQ("", name.GetString());
}

TEST_F(MacUUAppleEventFileTest, DirectoryParameterIsAFolderOrFailsWithNsvErr) {
    UUDirectory directory;
    // Index 0 is a file, so it has no folder id to give and the output is left invalid.
    EXPECT_EQ(nsvErr, MacUUAppleEventUtilities::ReadDirectoryParameter(&mList, keyDirectObject, 0,
                                                                       &directory));
    EXPECT_FALSE(directory.IsValid());
    ASSERT_EQ(noErr, MacUUAppleEventUtilities::ReadDirectoryParameter(&mList, keyDirectObject, 1,
                                                                      &directory));
    EXPECT_EQ(Folder("Pictures/Album"), directory);
    ASSERT_EQ(noErr, MacUUAppleEventUtilities::ReadDirectoryParameter(&mList, keyDirectObject, 2,
                                                                      &directory));
    // The volume's own specification must resolve to its root folder, not to the parent named in
    // it.
    EXPECT_EQ(mRoot, directory);
}

TEST_F(MacUUAppleEventFileTest, UnterminatedOrShortSpecificationIsRefused) {
    AEDescList bad;
    ASSERT_EQ(noErr, AECreateList(&bad));
    FSSpec spec = UUFileSystem::BuildFSSpec(mPictures, "one.jpg");
    // Filling the whole array removes the terminator, so a reader that looked for the end of the
    // name would run past it.
    std::memset(spec.name, 'x', sizeof spec.name);
    ASSERT_EQ(noErr, AEPutPtr(&bad, 0, typeFSS, &spec, sizeof spec));
    // The second item passes 70 as its size in place of the size of the whole specification.
    ASSERT_EQ(noErr, AEPutPtr(&bad, 0, typeFSS, &spec, 70));
    UUDirectory folder;
    UUFileSystemString<256> name;
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        // The test asks for a failure without fixing its code; what matters is that both outputs
        // are cleared.
        EXPECT_NE(noErr, MacUUAppleEventUtilities::ReadFileParameter(&bad, keyDirectObject, index,
                                                                     &folder, &name));
        EXPECT_FALSE(folder.IsValid());
        EXPECT_STREQ("", name.GetString());
    }
    AEDisposeDesc(&bad);
}

} // namespace
