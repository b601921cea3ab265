// Numbers and ASCII texts in the preferences under a temporary configuration folder, and the
// user's folders as colon paths on a temporary volume.
#include "MacPreferences.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "FixedUserFolders.h"
#include "Preferences.h"
#include "TemporaryPreferences.h"
#include "TemporaryVolume.h"

namespace {

// Writes numbers and texts to preferences in a temporary folder, reads them back, and reads the
// user's picture and video folders as colon paths. Reads take a default, which is also what the
// caller gets when a stored text cannot be given. Written values are read again after
// ForgetPreferences, so they have to come from the file and not from memory. The folder cases use
// a second fixture that replaces the source of the user's folders with fixed paths on a temporary
// volume.
class MacPreferencesTest : public testing::Test {
protected:
    // The test framework builds a new fixture for each test, so values written by one test are not
    // seen by the next.
    TemporaryPreferences mPreferences;
};

TEST_F(MacPreferencesTest, AnAbsentNumberGivesTheDefaultUntilOneIsWritten) {
    int32_t value = 0;
    // False reports that the key is absent, yet the value is still set to the default, so a caller
    // may ignore the result.
    EXPECT_FALSE(MacPreferences::ReadNumber("VideoCaptureMaxRecordingTime", 10, &value));
    EXPECT_EQ(10, value);
    // Reading writes nothing: the key is still absent.
    EXPECT_FALSE(MacPreferences::ReadNumber("VideoCaptureMaxRecordingTime", 11, &value));
    EXPECT_EQ(11, value);
    EXPECT_FALSE(mPreferences.Folder().Exists(TemporaryPreferences::cFile));

    ASSERT_TRUE(MacPreferences::WriteNumber("VideoCaptureMaxRecordingTime", 3));
    EXPECT_TRUE(MacPreferences::ReadNumber("VideoCaptureMaxRecordingTime", 10, &value));
    EXPECT_EQ(3, value);
    ASSERT_TRUE(MacPreferences::WriteNumber("ZRImageAdjustmentsExposure", -1));
    ForgetPreferences();
    EXPECT_TRUE(MacPreferences::ReadNumber("ZRImageAdjustmentsExposure", 7, &value));
    EXPECT_EQ(-1, value);
}

TEST_F(MacPreferencesTest,
       ReadStringGivesTheStoredTextOrTheDefaultAndFailsOnlyOnAStoredTextItCannotGive) {
    struct Case {
        const char* name;
        const char* stored; // null: the key is absent
        int16_t size;
        bool expected;
        std::string text;
    };
    // The table below keeps a pointer into this string, so it must stay unchanged and alive while
    // the cases run.
    const std::string longest(255, 'p');
    // An absent key is a success here, unlike for numbers. "abcde" needs 6 bytes with its
    // terminator, so size 5 fails and gives the default. With size 3 the default itself is cut to
    // "pi" and the call fails.
    const Case cases[] = {
        {"absent", nullptr, 256, true, "pic"},
        {"stored", "mov", 256, true, "mov"},
        {"empty", "", 256, true, ""},
        {"255 characters", longest.c_str(), 256, true, longest},
        {"one byte short", "abcde", 5, false, "pic"},
        {"not ASCII", "caf\xC3\xA9", 256, false, "pic"},
        {"default cut", nullptr, 3, false, "pi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both steps are needed to make the key absent again: one drops the values in memory, the
        // other the file they would be reread from.
        ForgetPreferences();
        std::remove(mPreferences.Folder().PathOf(TemporaryPreferences::cFile).c_str());
        if (c.stored) {
            ASSERT_TRUE(PreferencesSetText("StillImageFilenamePrefix", c.stored));
        }
        char buffer[300];
        // The fill makes sure that an untouched buffer cannot pass for the empty text or for a
        // default.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(c.expected,
                  MacPreferences::ReadString("StillImageFilenamePrefix", "pic", buffer, c.size));
        EXPECT_EQ(c.text, buffer);
    }
}

TEST_F(MacPreferencesTest, WrittenTextsAreReadBackAfterARereadOfTheFile) {
    const std::string longest(255, 't');
    ASSERT_TRUE(MacPreferences::WriteString("TimeLapseFilenamePrefix", longest.c_str()));
    ForgetPreferences();
    char buffer[256];
    ASSERT_TRUE(MacPreferences::ReadString("TimeLapseFilenamePrefix", "tlm", buffer, 256));
    EXPECT_EQ(longest, buffer);
}

TEST_F(MacPreferencesTest, TextThatIsNotASCIIIsNotStored) {
    ASSERT_TRUE(MacPreferences::WriteString("StillImageFilenamePrefix", "pic"));
    // The refused text must not disturb the value already stored, which the read below still
    // finds.
    EXPECT_FALSE(MacPreferences::WriteString("StillImageFilenamePrefix", "bild\xE4"));
    char buffer[16];
    ASSERT_TRUE(MacPreferences::ReadString("StillImageFilenamePrefix", "x", buffer, 16));
    EXPECT_STREQ("pic", buffer);
}

// The user's folders in a home folder on the temporary volume "Disk".
class MacPreferencesUserFolderTest : public TemporaryVolumeTest {
protected:
    void SetUp() override {
        TemporaryVolumeTest::SetUp();
        mFolder.MakeFolder("home/x/Pictures");
        mFolder.MakeFolder("home/x/Videos");
        mSource.SetFolderPath(kPictureDocumentsFolderType, mFolder.PathOf("home/x/Pictures"));
        mSource.SetFolderPath(kMovieDocumentsFolderType, mFolder.PathOf("home/x/Videos"));
    }

    FixedUserFolders mSource;
    // Declared after mSource because it holds its address: members are destroyed in reverse order,
    // so the scope ends while the source still exists.
    ScopedUserFolderSource mScope{&mSource};
};

TEST_F(MacPreferencesUserFolderTest, GivesTheFoldersAsColonPathsEndingInAColon) {
    unsigned char buffer[256];
    ASSERT_TRUE(MacPreferences::GetDefaultStillImageFolder(buffer, sizeof buffer));
    EXPECT_STREQ("Disk:home:x:Pictures:", reinterpret_cast<char*>(buffer));
    ASSERT_TRUE(MacPreferences::GetDefaultVideoFolder(buffer, sizeof buffer));
    EXPECT_STREQ("Disk:home:x:Videos:", reinterpret_cast<char*>(buffer));
}

TEST_F(MacPreferencesUserFolderTest, APathThatDoesNotFitFailsRatherThanBeingCut) {
    // The path has 21 characters, so 22 bytes are just enough for it with its terminator and 21
    // are one too few.
    const size_t length = std::strlen("Disk:home:x:Pictures:");
    unsigned char buffer[64];
    EXPECT_TRUE(MacPreferences::GetUserDirectoryString(MacPreferences::cPicturesFolderKind, buffer,
                                                       uint32_t(length + 1)));
    EXPECT_FALSE(MacPreferences::GetUserDirectoryString(MacPreferences::cPicturesFolderKind, buffer,
                                                        uint32_t(length)));
    // The buffer still held the path of the successful call, so an empty text here shows that
    // failure clears it.
    EXPECT_EQ(0, buffer[0]);
}

TEST_F(MacPreferencesUserFolderTest, MissingFoldersAndUnknownKindsFailWithoutCreatingAnything) {
    // This folder is not created, and the check below makes sure that asking for it does not
    // create it either.
    mSource.SetFolderPath(kPictureDocumentsFolderType, mFolder.PathOf("home/x/Bilder"));
    unsigned char buffer[256] = "unchanged";
    EXPECT_FALSE(MacPreferences::GetDefaultStillImageFolder(buffer, sizeof buffer));
    EXPECT_EQ(0, buffer[0]);
    EXPECT_FALSE(mFolder.Exists("home/x/Bilder"));
    EXPECT_FALSE(
        MacPreferences::GetUserDirectoryString(0x64657363 /* 'desk' */, buffer, sizeof buffer));
}

TEST_F(MacPreferencesUserFolderTest, AFolderOutsideEveryVolumeFails) {
    // The folder exists, unlike in the test before, but it lies outside the temporary volume, so
    // it has no colon path.
    TemporaryFolder elsewhere;
    mSource.SetFolderPath(kMovieDocumentsFolderType, elsewhere.Path());
    unsigned char buffer[256];
    EXPECT_FALSE(MacPreferences::GetDefaultVideoFolder(buffer, sizeof buffer));
}

} // namespace
