// Colon paths on a temporary volume named Disk: building, parsing absolute and relative
// forms, stripping the last component and taking extensions.
#include "UUFileSystem.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"
#include "TextUtilities.h"

namespace {

// Checks the conversion between a folder plus name and a colon-separated path, in both directions,
// on a volume whose folders SetUp creates. Folder() takes disk paths separated by '/', where a ':'
// is an ordinary character; in colon paths the two swap, so the folder x:y appears as x/y. Output
// arguments often start with stale values, because a failed call must clear them and not merely
// return false. The tests on stripping and extensions work on text alone and need no volume.
class UUColonPathTest : public TemporaryVolumeTest {
protected:
    void SetUp() override {
        TemporaryVolumeTest::SetUp();
        mFolder.MakeFolder("A/B");
        mFolder.MakeFolder("x:y");
        mFolder.MakeFile("A/x.jpg", 3);
    }
};

TEST_F(UUColonPathTest, BuildsVolumeFolderAndNameWithColonsOfNamesAsSlashes) {
    struct Case {
        const char* folder; // relative to the volume, '/'-separated
        const char* name;
        const char* expected;
    };
    const Case cases[] = {{"", "", "Disk:"},
                          {"", "f", "Disk:f"},
                          {"A", "", "Disk:A:"},
                          {"A/B", "name.jpg", "Disk:A:B:name.jpg"},
                          {"x:y", "12:30", "Disk:x/y:12/30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        UUFileSystemString<256> path;
        ASSERT_TRUE(UUFileSystem::BuildPathName(&path, Folder(c.folder), c.name));
        EXPECT_STREQ(c.expected, path.GetString());
        EXPECT_EQ(0, UUFileSystem::errorCode);
    }
}

TEST_F(UUColonPathTest, BuildRefusesInvalidFoldersAndNamesThatArePaths) {
    UUFileSystemString<256> path("stale");
    EXPECT_FALSE(UUFileSystem::BuildPathName(&path, UUDirectory(), "x"));
    EXPECT_STREQ("", path.GetString());
    // The volume is a real one but the folder ID is not, so a valid-looking folder value is not
    // enough.
    EXPECT_FALSE(UUFileSystem::BuildPathName(&path, UUDirectory(424242, mRoot.GetVolume()), "x"));
    for (const char* name : {"a/b", "..", "."}) {
        SCOPED_TRACE(name);
        path = "stale";
        EXPECT_FALSE(UUFileSystem::BuildPathName(&path, Folder("A"), name));
        EXPECT_STREQ("", path.GetString());
    }
}

TEST_F(UUColonPathTest, BuildFailsRatherThanCutAPathPast255Bytes) {
    // "Disk:" (5) + 2 * ("<120 letters>:") (242) = 247 bytes of folders.
    std::string name(120, 'n');
    mFolder.MakeFolder(name + "/" + name);
    UUDirectory deep = Folder(name + "/" + name);
    UUFileSystemString<256> path;
    // 247 bytes of folders and 8 of name make exactly 255, which with the terminator fills the
    // 256; a ninth letter fails. The third folder level below needs 5 + 3 * 121 = 368 bytes even
    // without a name.
    ASSERT_TRUE(UUFileSystem::BuildPathName(&path, deep, "12345678"));
    EXPECT_EQ(255u, std::strlen(path.GetString()));
    EXPECT_FALSE(UUFileSystem::BuildPathName(&path, deep, "123456789"));
    EXPECT_STREQ("", path.GetString());
    mFolder.MakeFolder(name + "/" + name + "/" + name);
    EXPECT_FALSE(UUFileSystem::BuildPathName(&path, Folder(name + "/" + name + "/" + name), ""));
}

TEST_F(UUColonPathTest, ParsesAbsolutePathsOfFoldersFilesAndNewFiles) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A last component that names an existing folder becomes part of the folder, with or without a
    // closing colon. Any other last component is returned as the name and need not exist, as with
    // new.jpg. The volume name matches whatever its case.
    const Case cases[] = {{"Disk:", "", ""},
                          {"Disk:A:", "A", ""},
                          {"Disk:A", "A", ""},
                          {"disk:A:B", "A/B", ""},
                          {"Disk:A:x.jpg", "A", "x.jpg"},
                          {"Disk:A:new.jpg", "A", "new.jpg"},
                          {"Disk:x/y:", "x:y", ""},
                          {"Disk:x/y:12/30.jpg", "x:y", "12:30.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UUDirectory folder;
        UUFileSystemString<256> name("stale");
        ASSERT_TRUE(UUFileSystem::ParsePathName(c.path, &folder, &name));
        EXPECT_EQ(Folder(c.folder), folder);
        EXPECT_STREQ(c.name, name.GetString());
    }
}

TEST_F(UUColonPathTest, ParseFailsForMissingFoldersVolumesAndBadComponents) {
    // In order: a missing folder before the last component, an unknown volume, a volume without
    // its colon, an empty component, '..' as last and as middle component, a path that starts with
    // a colon, and no text.
    for (const char* path : {"Disk:Missing:new.jpg", "Nowhere:A:", "Disk", "Disk:A::B", "Disk:A:..",
                             "Disk:..:A", ":A:x", ""}) {
        SCOPED_TRACE(path);
        UUDirectory folder(5, 5);
        UUFileSystemString<256> name("stale");
        EXPECT_FALSE(UUFileSystem::ParsePathName(path, &folder, &name));
        EXPECT_FALSE(folder.IsValid());
        EXPECT_STREQ("", name.GetString());
    }
}

TEST_F(UUColonPathTest, BuiltPathsParseBackToTheSamePair) {
    struct Case {
        const char* folder;
        const char* name;
    };
    // The files need not exist. The name a:b is written as a/b in the path and comes back with its
    // colon.
    for (const Case& c : {Case{"A/B", "new.jpg"}, Case{"x:y", "a:b"}, Case{"A", ""}}) {
        SCOPED_TRACE(c.name);
        UUFileSystemString<256> path;
        ASSERT_TRUE(UUFileSystem::BuildPathName(&path, Folder(c.folder), c.name));
        UUDirectory folder;
        UUFileSystemString<256> name;
        ASSERT_TRUE(UUFileSystem::ParsePathName(path, &folder, &name));
        EXPECT_EQ(Folder(c.folder), folder);
        EXPECT_STREQ(c.name, name.GetString());
    }
}

TEST_F(UUColonPathTest, ParsesRelativePathsFromABase) {
    mFolder.MakeFile("A/B/f.txt");
    struct Case {
        const char* path;
        const char* base;
        const char* folder;
        const char* name;
    };
    // One leading colon stands for the base and each further one goes up a folder: ":::A" from A/B
    // climbs past A to the root and then enters A. With backslashes '.' is the base and '..' the
    // parent. An absolute path ignores the base.
    const Case cases[] = {{":B:x", "A", "A/B", "x"},
                          {":B:", "A", "A/B", ""},
                          {"::x", "A", "", "x"},
                          {":::A", "A/B", "A", ""},
                          {":", "A", "A", ""},
                          {".\\B\\..\\B\\f.txt", "A", "A/B", "f.txt"},
                          {"..\\x.jpg", "A", "", "x.jpg"},
                          {".\\B", "A", "A/B", ""},
                          {"Disk:A:x.jpg", "A/B", "A", "x.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UUDirectory folder;
        UUFileSystemString<256> name;
        ASSERT_TRUE(
            UUFileSystem::ParseRelativeOrAbsolutePathName(c.path, Folder(c.base), &folder, &name));
        EXPECT_EQ(Folder(c.folder), folder);
        EXPECT_STREQ(c.name, name.GetString());
    }
}

TEST_F(UUColonPathTest, RelativeParseFailsAboveTheRootAndOnMalformedText) {
    // The base is the root, so "::x" has no parent to climb to and ":B:" finds no folder, B being
    // inside A. Leading dots must be followed by a backslash, and neither a leading nor a doubled
    // backslash is accepted.
    for (const char* path : {"::x", "..x", ".\\\\A", "\\A", ".x", ":missing:x", ":B:..:x"}) {
        SCOPED_TRACE(path);
        UUDirectory folder;
        UUFileSystemString<256> name;
        EXPECT_FALSE(UUFileSystem::ParseRelativeOrAbsolutePathName(path, mRoot, &folder, &name));
        EXPECT_FALSE(folder.IsValid());
    }
    UUDirectory folder;
    UUFileSystemString<256> name;
    EXPECT_FALSE(
        UUFileSystem::ParseRelativeOrAbsolutePathName(":x", UUDirectory(), &folder, &name));
}

TEST(UUColonPathStrip, SplitsTheLastComponentOff) {
    struct Case {
        const char* path;
        bool result;
        const char* rest;
        const char* last;
    };
    // A closing colon is dropped before the split, so "Disk:A:B:" gives up B. A volume alone, text
    // without a colon, a relative path and empty text cannot be split: the path stays as it was
    // and the last component is emptied.
    const Case cases[] = {{"Disk:A:B:x", true, "Disk:A:B:", "x"},
                          {"Disk:A:B:", true, "Disk:A:", "B"},
                          {"Disk:A", true, "Disk:", "A"},
                          {"Disk:", false, "Disk:", ""},
                          {"Disk", false, "Disk", ""},
                          {":A:x", false, ":A:x", ""},
                          {"", false, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UUFileSystemString<256> path(c.path);
        UUFileSystemString<256> last("stale");
        EXPECT_EQ(c.result, StripFileNameFromPath(&path, &last));
        EXPECT_STREQ(c.rest, path.GetString());
        EXPECT_STREQ(c.last, last.GetString());
    }
}

TEST(UUColonPathExtension, IsTheTextAfterTheLastDot) {
    struct Case {
        const char* name;
        const char* extension;
    };
    // A dot at the start counts like any other, and one at the end leaves an empty extension.
    const Case cases[] = {{"photo.JPG", "JPG"}, {"archive.tar.gz", "gz"}, {"noext", ""},
                          {"dot.", ""},         {".hidden", "hidden"},    {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.extension, UUFileSystem::GetFileExtension(c.name).GetString());
    }
}

TEST(UUColonPathExtension, NeverTakesTheSecondByteOfATwoByteCharacterForADot) {
    ScopedSystemScript script(smDoubleByteTestScript);
    // In this script 0x81 opens a two-byte character, so the '.' after it is its second byte. The
    // dot after ab is the last real one; the second string has none.
    EXPECT_STREQ("c\x81.", UUFileSystem::GetFileExtension("ab.c\x81.").GetString());
    EXPECT_STREQ("", UUFileSystem::GetFileExtension("ab\x81.").GetString());
}

} // namespace
