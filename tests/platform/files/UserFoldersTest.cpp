// The user's Pictures and Movies folders: the checks of FindUserFolderPath over a fixed
// source, and GLib's XDG lookup, run in a fresh process for each environment because GLib
// reads the configuration once per process.
#include "UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FileManager.h"
#include "FixedUserFolders.h"
#include "TemporaryFolder.h"

namespace {

class FindUserFolderPathTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.IsValid());
        mFolder.MakeFolder("Pictures");
        mFolder.MakeFile("Videos");
        mSource.SetFolderPath(kPictureDocumentsFolderType, mFolder.PathOf("Pictures"));
        mSource.SetFolderPath(kMovieDocumentsFolderType, mFolder.PathOf("Videos"));
    }

    TemporaryFolder mFolder;
    FixedUserFolders mSource;
    ScopedUserFolderSource mScope{&mSource};
};

TEST_F(FindUserFolderPathTest, GivesAnExistingFolderWithItsTerminator) {
    std::string expected = mFolder.PathOf("Pictures");
    std::string buffer(expected.size() + 1, 'x');
    ASSERT_EQ(noErr, FindUserFolderPath(kPictureDocumentsFolderType, buffer.data(),
                                        int32_t(buffer.size())));
    EXPECT_STREQ(expected.c_str(), buffer.c_str());
}

TEST_F(FindUserFolderPathTest, FailsWithoutTouchingThePath) {
    struct Case {
        const char* name;
        OSType kind;
        int32_t capacityLess; // bytes fewer than the path and its terminator need
        OSErr expected;
    };
    const Case cases[] = {
        {"a file where the folder should be", kMovieDocumentsFolderType, 0, fnfErr},
        {"an unknown kind", 0x64657363 /* 'desk' */, 0, fnfErr},
        {"no room for the terminator", kPictureDocumentsFolderType, 1, bdNamErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char path[4096] = "unchanged";
        int32_t capacity = int32_t(mFolder.PathOf("Pictures").size()) + 1 - c.capacityLess;
        EXPECT_EQ(c.expected, FindUserFolderPath(c.kind, path, capacity));
        EXPECT_STREQ("unchanged", path);
    }
}

TEST_F(FindUserFolderPathTest, AMissingFolderIsNotCreated) {
    mSource.SetFolderPath(kPictureDocumentsFolderType, mFolder.PathOf("Absent"));
    char path[4096];
    EXPECT_EQ(fnfErr, FindUserFolderPath(kPictureDocumentsFolderType, path, sizeof path));
    EXPECT_FALSE(mFolder.Exists("Absent"));
}

// One environment for GLib's lookup, made below a fresh folder: HOME is home/, the
// configuration folder config/ holds user-dirs.dirs when the case gives one.
struct XDGCase {
    const char* name;
    const char* userDirs; // null: no user-dirs.dirs
    const char* pictures; // expected, relative to the fresh folder
    const char* videos;
};

const XDGCase cXDGCases[] = {
    {"no configuration", nullptr, "home/Pictures", "home/Videos"},
    {"configured folders", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n",
     "home/Bilder", "home/Filme"},
    {"only the pictures configured", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "home/Fotos",
     "home/Videos"},
};

// Runs in the child process: true when GLib's answers are those of the case.
bool LookUpMatches(const XDGCase& c) {
    TemporaryFolder folder;
    folder.MakeFolder("home");
    folder.MakeFolder("config");
    if (c.userDirs)
        std::ofstream(folder.PathOf("config/user-dirs.dirs")) << c.userDirs;
    setenv("HOME", folder.PathOf("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.PathOf("config").c_str(), 1);
    XDGUserFolders xdg;
    std::string pictures = xdg.GetFolderPath(kPictureDocumentsFolderType);
    std::string videos = xdg.GetFolderPath(kMovieDocumentsFolderType);
    std::fprintf(stderr, "pictures %s videos %s\n", pictures.c_str(), videos.c_str());
    return pictures == folder.PathOf(c.pictures) && videos == folder.PathOf(c.videos) &&
           xdg.GetFolderPath(0x64657363).empty();
}

TEST(XDGUserFoldersTest, FollowTheUserDirectoriesOfTheEnvironmentElseTheHomeFolder) {
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const XDGCase& c : cXDGCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(std::_Exit(LookUpMatches(c) ? 0 : 1), testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
