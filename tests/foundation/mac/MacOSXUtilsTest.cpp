// Colon path and POSIX path conversions on a temporary volume and on the start-up volume,
// file URLs, folder ids of POSIX paths, extension and symbolic-link questions, and platform
// strings of paths.
#include "MacOSXUtils.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"

namespace {

// Converts paths, names and folder ids between the colon form and the POSIX form and compares them
// with fixed expectations. Most cases run on a temporary volume called "Disk", whose real folder
// gives the expected POSIX prefix; the start-up volume, extension and string cases need no
// fixture. Tables hold the inputs with the special spellings, and outputs are often filled
// beforehand so that a failed call can be seen to leave them alone. The colon path and string
// conversions take ASCII text, whereas file URLs also accept UTF-8 names.
class MacOSXUtilsTest : public TemporaryVolumeTest {};

TEST_F(MacOSXUtilsTest, ConvertsBothWaysWithTheFinalColonOfABareVolume) {
    struct Case {
        const char* hfs;
        const char* posix; // below the volume's folder
        const char* back;
    };
    // A final colon is lost on the way back unless the path is a bare volume: "Disk:A:B:" returns
    // as "Disk:A:B", but "Disk:" stays. Slash and colon trade places inside a name, so "12/30"
    // becomes "12:30" on the POSIX side and returns as "12/30".
    const Case cases[] = {{"Disk:", "", "Disk:"},
                          {"Disk:A:B:", "/A/B", "Disk:A:B"},
                          {"Disk:A:x.jpg", "/A/x.jpg", "Disk:A:x.jpg"},
                          {"Disk:12/30", "/12:30", "Disk:12/30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hfs);
        UUFileSystemString<256> path(c.hfs);
        // The same object is input and output, so the conversion must finish reading the source
        // before it writes the result.
        ASSERT_TRUE(MacOSXUtils::ConvertHFSPathToPOSIX(path, path, true));
        EXPECT_EQ(mFolder.Path() + c.posix, path.GetString());
        ASSERT_TRUE(MacOSXUtils::ConvertPOSIXPathToHFS(path, path, true));
        EXPECT_STREQ(c.back, path.GetString());
    }
}

TEST_F(MacOSXUtilsTest, FailsAndLeavesTheOutputForUnknownVolumesAndNonASCIIText) {
    // One output serves four failing calls and is checked once at the end, so a write by any of
    // them would show.
    UUFileSystemString<256> out("unchanged");
    EXPECT_FALSE(MacOSXUtils::ConvertHFSPathToPOSIX("Nowhere:A", out, false));
    EXPECT_FALSE(MacOSXUtils::ConvertHFSPathToPOSIX("Disk:caf\xC3\xA9", out, false));
    EXPECT_FALSE(MacOSXUtils::ConvertPOSIXPathToHFS("/elsewhere", out, false));
    EXPECT_FALSE(MacOSXUtils::ConvertPOSIXPathToHFS("relative", out, false));
    EXPECT_STREQ("unchanged", out.GetString());
}

TEST(MacOSXUtilsStartUpVolume, RootIsTheStartUpVolumesName) {
    UUFileSystemString<256> path;
    ASSERT_TRUE(MacOSXUtils::ConvertPOSIXPathToHFS("/", path, true));
    // The root has no name of its own in POSIX form, so it becomes the volume's name with the
    // colon that marks a bare volume.
    EXPECT_STREQ("Computer:", path.GetString());
    ASSERT_TRUE(MacOSXUtils::ConvertHFSPathToPOSIX("Computer:Users:x:Pictures:", path, true));
    EXPECT_STREQ("/Users/x/Pictures", path.GetString());
}

TEST_F(MacOSXUtilsTest, FileURLsArePOSIXPathsOfTheFolderAndTheName) {
    mFolder.MakeFolder("A");
    struct Case {
        const char* folder;
        const char* name;
        const char* posix; // below the volume's folder; null: no URL
    };
    // The name is taken as a POSIX name, so "12:30.jpg" keeps its colon here, unlike in the path
    // conversions. A byte that is not UTF-8, a slash, ".." and an empty name give no URL. The
    // files are not created by the test: a URL does not need an existing file.
    const Case cases[] = {{"A", "x.jpg", "/A/x.jpg"},
                          {"", "top.pict", "/top.pict"},
                          {"A", "12:30.jpg", "/A/12:30.jpg"},
                          {"A", "caf\xC3\xA9.jpg", "/A/caf\xC3\xA9.jpg"},
                          {"A", "bad\xFF.jpg", nullptr},
                          {"A", "a/b", nullptr},
                          {"A", "..", nullptr},
                          {"A", "", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UUOwned<MacFileURL> url = MacOSXUtils::GetURLFromDirAndFile(Folder(c.folder), c.name);
        if (!c.posix) {
            EXPECT_TRUE(url.IsEmpty());
            continue;
        }
        ASSERT_FALSE(url.IsEmpty());
        EXPECT_EQ(mFolder.Path() + c.posix, url->GetPOSIXPath());
    }
    // A default folder and an id that belongs to no folder on a real volume are both refused, so
    // the folder has to be resolved even though the file need not exist.
    EXPECT_TRUE(MacOSXUtils::GetURLFromDirAndFile(UUDirectory(), "x.jpg").IsEmpty());
    EXPECT_TRUE(
        MacOSXUtils::GetURLFromDirAndFile(UUDirectory(999, mRoot.GetVolume()), "x.jpg").IsEmpty());
}

TEST_F(MacOSXUtilsTest, FolderIdsOfPOSIXPathsAreThoseOfTheFileSystem) {
    mFolder.MakeFolder("A/B");
    mFolder.MakeFile("A/file");
    int32_t directoryID = 0;
    int16_t volume = 0;
    ASSERT_TRUE(
        MacOSXUtils::GetDirIDAndVolumeID(mFolder.PathOf("A/B").c_str(), &directoryID, &volume));
    // The ids are compared through the fixture's own lookup of the same folder, not with fixed
    // numbers, which would depend on the file system.
    EXPECT_EQ(Folder("A/B"), UUDirectory(directoryID, volume));
    // An existing file is refused just like a missing path: the ids are given for folders.
    EXPECT_FALSE(
        MacOSXUtils::GetDirIDAndVolumeID(mFolder.PathOf("A/file").c_str(), &directoryID, &volume));
    EXPECT_FALSE(
        MacOSXUtils::GetDirIDAndVolumeID(mFolder.PathOf("A/none").c_str(), &directoryID, &volume));
}

TEST_F(MacOSXUtilsTest, SymbolicLinksAreToldWithoutFollowingThem) {
    mFolder.MakeFile("picture.jpg", 10);
    std::filesystem::create_symlink(mFolder.PathOf("picture.jpg"), mFolder.PathOf("link.jpg"));
    // The target is not created. A check that followed the link would find nothing and answer
    // false, as it does for "missing.jpg".
    std::filesystem::create_symlink(mFolder.PathOf("gone.jpg"), mFolder.PathOf("dangling.jpg"));
    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"link.jpg", true}, {"dangling.jpg", true}, {"picture.jpg", false}, {"missing.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UUDirectoryEntryInfo entry;
        entry.mFolder = mRoot;
        entry.mName = c.name;
        EXPECT_EQ(c.expected, MacOSXUtils::IsSymlink(entry));
    }
    // The name is that of a real link, but no folder is set, so the answer must be false.
    UUDirectoryEntryInfo invalid;
    invalid.mName = "link.jpg";
    EXPECT_FALSE(MacOSXUtils::IsSymlink(invalid));
}

TEST(MacOSXUtilsFileHasExtension, ComparesTheTextAfterTheLastDotExactly) {
    struct Case {
        const char* name;
        const char* extension;
        bool expected;
    };
    // Case matters, and the text after the last dot must match whole, so "tar.gz" does not match
    // "archive.tar.gz" but "gz" does. An empty extension needs a dot with nothing after it: "dot."
    // matches and "Makefile" does not. A leading dot counts, as ".jpg" shows.
    const Case cases[] = {{"photo.JPG", "jpg", false},    {"photo.jpg", "jpg", true},
                          {"archive.tar.gz", "gz", true}, {"archive.tar.gz", "tar.gz", false},
                          {"Makefile", "", false},        {"dot.", "", true},
                          {".jpg", "jpg", true},          {"photo.jpeg", "jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.extension);
        EXPECT_EQ(c.expected, MacOSXUtils::FileHasExtension(c.name, c.extension));
    }
}

TEST(MacOSXUtilsStringRefs, CarryASCIIPathsOnly) {
    UUOwned<UUVariableSizeString> string = MacOSXUtils::StringRefFromUUFullPath("Disk:A:x.jpg");
    ASSERT_FALSE(string.IsEmpty());
    UUFileSystemString<256> path("unchanged");
    ASSERT_TRUE(MacOSXUtils::SetUUFullPathFromStringRef(*string, &path));
    EXPECT_STREQ("Disk:A:x.jpg", path.GetString());

    EXPECT_TRUE(MacOSXUtils::StringRefFromUUFullPath("Disk:caf\xC3\xA9").IsEmpty());
    path = "unchanged";
    EXPECT_FALSE(MacOSXUtils::SetUUFullPathFromStringRef("caf\xC3\xA9", &path));
    // The path holds 256 bytes including its terminator, so 256 characters are refused and 255 are
    // the longest that fit.
    EXPECT_FALSE(MacOSXUtils::SetUUFullPathFromStringRef(UUVariableSizeString('a', 256), &path));
    EXPECT_TRUE(MacOSXUtils::SetUUFullPathFromStringRef(UUVariableSizeString('a', 255), &path));
    EXPECT_EQ(255u, std::string(path.GetString()).size());
}

} // namespace
