// Whole-file copies on a temporary volume with a free-space source the tests set: contents
// and attributes, one file under two paths, names that differ only in case, and the three
// failures.
#include "MacOSXUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"

namespace {

namespace fs = std::filesystem;

// Answers the copy's question about free space with a number the test chooses, and records which
// folder was asked about. With mAnswers false it reports that the space can't be determined.
class FixedVolumeSpace : public MacVolumeSpace {
public:
    bool GetFreeBytes(const char* posixFolder, uint64_t* bytes) override {
        mAskedFolder = posixFolder;
        *bytes = mFreeBytes;
        return mAnswers;
    }

    // A tebibyte, so that tests about other matters do not run out of room.
    uint64_t mFreeBytes = uint64_t(1) << 40;
    bool mAnswers = true;
    std::string mAskedFolder;
};

// SetVolumeSpace returns the source it replaces. The destructor puts that one back, so the setting
// doesn't reach the next test even when an assertion ends this one early.
class ScopedVolumeSpace {
public:
    explicit ScopedVolumeSpace(MacVolumeSpace* space)
        : mPrevious(MacOSXUtils::SetVolumeSpace(space)) {}
    ~ScopedVolumeSpace() { MacOSXUtils::SetVolumeSpace(mPrevious); }

private:
    MacVolumeSpace* mPrevious;
};

class MacOSXUtilsFileCopyTest : public TemporaryVolumeTest {
protected:
    // Paths are given relative to the temporary volume. The full path strings live until the call
    // returns, which is as long as CopyFile needs the pointers.
    int32_t Copy(const std::string& source, const std::string& destination,
                 bool traverseLink = false) {
        return MacOSXUtils::CopyFile(mFolder.PathOf(source).c_str(),
                                     mFolder.PathOf(destination).c_str(), traverseLink);
    }
    // A file that can't be opened reads as an empty string, so a test of an empty copy also has to
    // ask whether the file exists.
    std::string Contents(const std::string& relative) const {
        std::ifstream file(mFolder.PathOf(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the copy starts. An existing file is replaced.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(mFolder.PathOf(relative), std::ios::binary) << text;
    }
    // The names in a folder of the volume, to see that no partial copy was left behind.
    size_t CountEntries(const std::string& relative) const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mFolder.PathOf(relative)))
            ++count;
        return count;
    }

    // mSpace must stay declared before mScope. Members are destroyed in reverse order, so the
    // previous source is back in place before this one goes away.
    FixedVolumeSpace mSpace;
    ScopedVolumeSpace mScope{&mSpace};
};

TEST_F(MacOSXUtilsFileCopyTest, CopiesTheContentsPermissionsAndTimeOfTheSource) {
    mFolder.MakeFolder("library");
    mFolder.MakeFolder("saved");
    // More than one run of the copy's buffer.
    std::string contents(2 * 1024 * 1024 + 17, '\0');
    // The product alone repeats every 256 bytes, which would hide a block copied twice or out of
    // order. The slower i / 251 breaks that pattern.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = char(i * 7 + i / 251);
    Write("library/pic0001.jpg", contents);
    fs::permissions(mFolder.PathOf("library/pic0001.jpg"), fs::perms(0640));
    // Two days back, because a copy that merely got the current time would then differ. The time
    // is set after the contents, since writing would change it.
    auto time = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(mFolder.PathOf("library/pic0001.jpg"), time);

    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("library/pic0001.jpg", "saved/copy.jpg"));
    // Compared inside EXPECT_TRUE so that a failure does not print two megabytes.
    EXPECT_TRUE(contents == Contents("saved/copy.jpg"));
    EXPECT_EQ(fs::perms(0640), fs::status(mFolder.PathOf("saved/copy.jpg")).permissions());
    EXPECT_EQ(time, fs::last_write_time(mFolder.PathOf("saved/copy.jpg")));
    EXPECT_EQ(1u, CountEntries("saved"));
    // The room is asked of the destination's folder, not the source's.
    EXPECT_EQ(mFolder.PathOf("saved"), mSpace.mAskedFolder);
}

TEST_F(MacOSXUtilsFileCopyTest, CopiesTheTypeAndCreatorCodesWhereTheFileSystemKeepsThem) {
    Write("pic.jpg", "picture");
    FSSpec spec = UUFileSystem::BuildFSSpec(mRoot, "pic.jpg");
    const FInfo codes = {0x4A504547 /* 'JPEG' */, 0x7673746C /* 'vstl' */};
    ASSERT_EQ(noErr, FSpSetFInfo(&spec, &codes));
    UUFileCreationInfo info;
    ASSERT_TRUE(UUFileSystem::GetFileCreationInfo(mRoot, "pic.jpg", &info));
    // The codes are read back first. Where the file system dropped them, a copy can't be expected
    // to have them either.
    if (info.mType != codes.fdType)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";

    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("pic.jpg", "copy.jpg"));
    ASSERT_TRUE(UUFileSystem::GetFileCreationInfo(mRoot, "copy.jpg", &info));
    EXPECT_EQ(codes.fdType, info.mType);
    EXPECT_EQ(codes.fdCreator, info.mCreator);
}

TEST_F(MacOSXUtilsFileCopyTest, AnEmptyFileCopiesToAnEmptyFile) {
    mFolder.MakeFile("empty.jpg");
    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("empty.jpg", "copy.jpg"));
    EXPECT_TRUE(mFolder.Exists("copy.jpg"));
    EXPECT_EQ(0u, mFolder.SizeOf("copy.jpg"));
}

TEST_F(MacOSXUtilsFileCopyTest, ReplacesAFileAtTheDestination) {
    Write("new.jpg", "new contents");
    // The old text is longer, so writing over it without cutting the file would leave a tail.
    Write("old.jpg", "old contents that are longer");
    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("new.jpg", "old.jpg"));
    EXPECT_EQ("new contents", Contents("old.jpg"));
    EXPECT_EQ(2u, CountEntries(""));
}

TEST_F(MacOSXUtilsFileCopyTest, OneFileUnderTwoPathsIsLeftAlone) {
    mFolder.MakeFolder("A");
    Write("A/pic.jpg", "picture");
    fs::create_hard_link(mFolder.PathOf("A/pic.jpg"), mFolder.PathOf("hard.jpg"));
    // The same path, another spelling of it and a hard link: comparing strings would recognise
    // only the first. Opening such a destination for writing would empty the source, so the copy
    // has to notice that it is one file and report success without touching it.
    const char* destinations[] = {"A/pic.jpg", "A/../A/pic.jpg", "hard.jpg"};
    for (const char* destination : destinations) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(MacOSXUtils::cCopyDone, Copy("A/pic.jpg", destination));
        EXPECT_EQ("picture", Contents("A/pic.jpg"));
        EXPECT_EQ(1u, CountEntries("A"));
    }
}

TEST_F(MacOSXUtilsFileCopyTest, NamesThatDifferOnlyInCaseAreTwoFiles) {
    Write("Pic0001.JPG", "upper");
    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("Pic0001.JPG", "pic0001.jpg"));
    EXPECT_EQ("upper", Contents("pic0001.jpg"));

    // The destination now has contents of its own. A copy that took the two names for one file
    // would leave "lower" in place.
    Write("pic0001.jpg", "lower");
    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("Pic0001.JPG", "pic0001.jpg"));
    EXPECT_EQ("upper", Contents("pic0001.jpg"));
    EXPECT_EQ("upper", Contents("Pic0001.JPG"));
}

TEST_F(MacOSXUtilsFileCopyTest, ASourceThatCannotBeReadCreatesNothing) {
    mFolder.MakeFolder("folder.jpg");
    // A missing file, a folder and a file in a missing folder. The source is checked before
    // anything appears at the destination.
    const char* sources[] = {"missing.jpg", "folder.jpg", "missing/x.jpg"};
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        EXPECT_EQ(MacOSXUtils::cCopySourceUnreadable, Copy(source, "copy.jpg"));
        EXPECT_FALSE(mFolder.Exists("copy.jpg"));
    }
}

TEST_F(MacOSXUtilsFileCopyTest, CopiesOnlyWhenTheVolumeHasMoreFreeBytesThanTheFile) {
    mFolder.MakeFile("pic.jpg", 1000);
    struct Case {
        uint64_t freeBytes;
        int32_t expected;
    };
    // Beyond 32 bits of free space the comparison still takes the whole number.
    const Case cases[] = {{0, MacOSXUtils::cCopyNoRoom},
                          {1000, MacOSXUtils::cCopyNoRoom},
                          {1001, MacOSXUtils::cCopyDone},
                          {(uint64_t(1) << 32) + 500, MacOSXUtils::cCopyDone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        // Removes the copy of the case before, so that Exists speaks for this one. Removing a
        // missing file is not an error.
        fs::remove(mFolder.PathOf("copy.jpg"));
        mSpace.mFreeBytes = c.freeBytes;
        EXPECT_EQ(c.expected, Copy("pic.jpg", "copy.jpg"));
        EXPECT_EQ(c.expected == MacOSXUtils::cCopyDone, mFolder.Exists("copy.jpg"));
    }
}

TEST_F(MacOSXUtilsFileCopyTest, ADestinationThatCannotBeMadeLeavesNothingBehind) {
    Write("pic.jpg", "picture");
    // A folder with something in it can't be replaced by a file and must survive the attempt.
    mFolder.MakeFolder("taken.jpg/inside");
    EXPECT_EQ(MacOSXUtils::cCopyNotCreated, Copy("pic.jpg", "taken.jpg"));
    EXPECT_TRUE(fs::is_directory(mFolder.PathOf("taken.jpg/inside")));
    EXPECT_EQ(MacOSXUtils::cCopyNotCreated, Copy("pic.jpg", "missing/copy.jpg"));
    EXPECT_EQ(MacOSXUtils::cCopyNotCreated, Copy("pic.jpg", "trailing/"));
    // Only pic.jpg and taken.jpg remain, so none of the failed attempts left a partial file.
    EXPECT_EQ(2u, CountEntries(""));

    // Free space that can't be determined counts as a destination that can't be made, not as a
    // lack of room.
    mSpace.mAnswers = false;
    EXPECT_EQ(MacOSXUtils::cCopyNotCreated, Copy("pic.jpg", "copy.jpg"));
    EXPECT_FALSE(mFolder.Exists("copy.jpg"));
}

TEST_F(MacOSXUtilsFileCopyTest, ALinkGivesItsTargetsContentsAndTheChosenAttributes) {
    Write("target.jpg", "linked picture");
    fs::permissions(mFolder.PathOf("target.jpg"), fs::perms(0600));
    fs::create_symlink(mFolder.PathOf("target.jpg"), mFolder.PathOf("link.jpg"));

    // Following the link takes the permissions from the target, while the contents come from the
    // target in both cases.
    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("link.jpg", "followed.jpg", true));
    EXPECT_EQ("linked picture", Contents("followed.jpg"));
    EXPECT_EQ(fs::perms(0600), fs::status(mFolder.PathOf("followed.jpg")).permissions());

    ASSERT_EQ(MacOSXUtils::cCopyDone, Copy("link.jpg", "itself.jpg", false));
    EXPECT_EQ("linked picture", Contents("itself.jpg"));
    // symlink_status looks at the entry itself, where status would follow a link and hide it. The
    // copy must be a file of its own, not another link.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(mFolder.PathOf("itself.jpg"))));
}

} // namespace
