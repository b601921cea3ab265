// The file system's operations on a temporary volume: listings through a processor, folder
// and volume queries, file queries, renaming and deleting.
#include "UUFileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"

namespace {

// Records every entry; answers false at the entry numbered stopAt (from 1).
class RecordingProcessor : public UUDirectoryEntryProcessor {
public:
    // Entries are counted from 1 after being stored, so the default 0 never matches and the
    // listing runs to its end.
    explicit RecordingProcessor(size_t stopAt = 0) : mStopAt(stopAt) {}
    bool ProcessEntry(const UUDirectoryEntryInfo& entry) override {
        // Stored before the count is compared, so the entry that stops the listing is recorded
        // too: stopAt 5 leaves 5 entries.
        mEntries.push_back(entry);
        return mEntries.size() != mStopAt;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const UUDirectoryEntryInfo& entry : mEntries)
            names.push_back(entry.mName.GetString());
        return names;
    }

    std::vector<UUDirectoryEntryInfo> mEntries;

private:
    size_t mStopAt;
};

// Fails the listing when it reaches one named entry.
class FailingEntry : public FileManagerFaults {
public:
    explicit FailingEntry(std::string name) : mName(std::move(name)) {}
    int16_t ListingError(const char* path) override {
        std::string text(path);
        // Tests whether the path ends in the name. The length check comes first because the
        // subtraction would wrap around for a shorter path. A name given with its slash, such as
        // /f1250, matches a whole last component only.
        bool named = text.size() >= mName.size() &&
                     text.compare(text.size() - mName.size(), mName.size(), mName) == 0;
        return named ? ioErr : int16_t(noErr);
    }

private:
    std::string mName;
};

class UUFileSystemTest : public TemporaryVolumeTest {
protected:
    // Numbers start at 1000 so that they all have four digits and byte order equals number order:
    // 300 files run from 1000 to 1299.
    void MakeFiles(const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i)
            mFolder.MakeFile(prefix + std::to_string(1000 + i));
    }
};

TEST_F(UUFileSystemTest, ListsThreeHundredFilesInFull) {
    MakeFiles("f", 300);
    RecordingProcessor processor;
    EXPECT_TRUE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    ASSERT_EQ(300u, processor.mEntries.size());
    EXPECT_EQ("f1000", processor.Names().front());
    EXPECT_EQ("f1299", processor.Names().back());
}

TEST_F(UUFileSystemTest, AProcessorThatStopsEndsTheListingWithFalse) {
    MakeFiles("f", 300);
    RecordingProcessor processor(5);
    EXPECT_FALSE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    EXPECT_EQ(5u, processor.mEntries.size());
}

TEST_F(UUFileSystemTest, AnEmptyFolderAndAMissingFolderListNothingAndAnswerFalse) {
    RecordingProcessor processor;
    // False also means that nothing was delivered; an empty folder answers like one that cannot be
    // found.
    EXPECT_FALSE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    EXPECT_FALSE(
        UUFileSystem::GetDirectoryEntries(UUDirectory(424242, mRoot.GetVolume()), processor));
    EXPECT_FALSE(UUFileSystem::GetDirectoryEntries(UUDirectory(), processor));
    EXPECT_TRUE(processor.mEntries.empty());
}

TEST_F(UUFileSystemTest, NonASCIINamesAreSkippedAndTheListingGoesOnPastAWholeBatchOfThem) {
    // Listings come in byte order, so the first two batches hold only the accented names.
    MakeFiles("a\xC3\xA9-", 250);
    MakeFiles("b-", 3);
    RecordingProcessor processor;
    // The 250 accented names come first and are skipped, yet the result is true because three
    // entries were delivered.
    EXPECT_TRUE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    EXPECT_EQ((std::vector<std::string>{"b-1000", "b-1001", "b-1002"}), processor.Names());
}

// Entries exist but none reaches the processor, which gives the same answer as an empty folder.
TEST_F(UUFileSystemTest, AFolderOfOnlyNonASCIINamesDeliversNothing) {
    MakeFiles("\xC3\xA9", 3);
    RecordingProcessor processor;
    EXPECT_FALSE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    EXPECT_TRUE(processor.mEntries.empty());
}

TEST_F(UUFileSystemTest, AFailureInALaterBatchIsReported) {
    MakeFiles("f", 300);
    FailingEntry failing("/f1250");
    ScopedFileManagerFaults faults(&failing);
    RecordingProcessor processor;
    EXPECT_FALSE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    // f1250 is the 251st name, but 226 arrive: the 24 names just before it are not delivered
    // either, as a batch is handed over only once it has been read whole.
    EXPECT_EQ(226u, processor.mEntries.size());
}

TEST_F(UUFileSystemTest, EntriesDescribeFoldersAndFiles) {
    mFolder.MakeFolder("sub");
    mFolder.MakeFile("photo.jpg", 1234);
    RecordingProcessor processor;
    ASSERT_TRUE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    ASSERT_EQ(2u, processor.mEntries.size());
    // Byte order puts photo.jpg before sub.
    const UUDirectoryEntryInfo& file = processor.mEntries[0];
    const UUDirectoryEntryInfo& folder = processor.mEntries[1];
    EXPECT_STREQ("sub", folder.mName.GetString());
    EXPECT_FALSE(folder.mIsFile);
    // A folder has no data size, time or codes to report, and the entry says so with -1, 0 and
    // cUnknownCode.
    EXPECT_EQ(-1, folder.mDataSize);
    EXPECT_EQ(0u, folder.mTime);
    EXPECT_EQ(UUFileCreationInfo::cUnknownCode, folder.mCreationInfo.mType);
    EXPECT_EQ(UUFileCreationInfo::cUnknownCode, folder.mCreationInfo.mCreator);
    EXPECT_EQ(mRoot, folder.mFolder);
    EXPECT_TRUE(file.mIsFile);
    EXPECT_EQ(1234, file.mDataSize);
    struct stat status;
    ASSERT_EQ(0, stat(mFolder.PathOf("photo.jpg").c_str(), &status));
    // mTime is the file's status change time in Unix seconds, moved by a fixed offset and kept in
    // 32 unsigned bits.
    EXPECT_EQ(uint32_t(status.st_ctime - 978307200), file.mTime);
}

TEST_F(UUFileSystemTest, SizesOfFilesPastTwoGigabytesStayWhole) {
    mFolder.MakeFile("movie.mov");
    std::error_code error;
    // Sets the length without writing data, so little disk space is used where the file system
    // allows holes. 3221225472 is above 2147483647, so a signed 32-bit size would come out as
    // -1073741824.
    std::filesystem::resize_file(mFolder.PathOf("movie.mov"), 3221225472u, error);
    if (error)
        GTEST_SKIP() << "no room for a sparse 3 GiB file: " << error.message();
    RecordingProcessor processor;
    ASSERT_TRUE(UUFileSystem::GetDirectoryEntries(mRoot, processor));
    ASSERT_EQ(1u, processor.mEntries.size());
    EXPECT_EQ(3221225472LL, processor.mEntries[0].mDataSize);
    int64_t size = 0;
    ASSERT_TRUE(UUFileSystem::GetFileSize(mRoot, "movie.mov", &size));
    EXPECT_EQ(3221225472LL, size);
}

TEST_F(UUFileSystemTest, TheRootIsNamedAfterItsVolumeAndHasNoParent) {
    UUFileSystemString<256> name;
    // Starts with values so that the check below proves the call reset it: the root succeeds with
    // an invalid parent.
    UUDirectory parent(99, 99);
    EXPECT_TRUE(UUFileSystem::IsRootDirectory(mRoot));
    ASSERT_TRUE(UUFileSystem::GetDirectoryNameAndParent(mRoot, &name, &parent));
    EXPECT_STREQ("Disk", name.GetString());
    EXPECT_FALSE(parent.IsValid());
}

TEST_F(UUFileSystemTest, SubFoldersKnowTheirNameParentAndVolume) {
    mFolder.MakeFolder("A/B");
    UUDirectory b = Folder("A/B");
    UUFileSystemString<256> name;
    UUDirectory parent;
    ASSERT_TRUE(UUFileSystem::GetDirectoryNameAndParent(b, &name, &parent));
    EXPECT_STREQ("B", name.GetString());
    EXPECT_EQ(Folder("A"), parent);
    EXPECT_FALSE(UUFileSystem::IsRootDirectory(b));
    ASSERT_TRUE(UUFileSystem::GetVolumeOfDirectory(b, &name));
    EXPECT_STREQ("Disk", name.GetString());
}

TEST_F(UUFileSystemTest, SubDirectoryNamesAreNamesNeverPaths) {
    mFolder.MakeFolder("A/B");
    mFolder.MakeFolder("x:y");
    mFolder.MakeFile("file");
    UUDirectory sub(1, 1);
    EXPECT_TRUE(UUFileSystem::GetSubDirectory(mRoot, "x:y", &sub));
    EXPECT_TRUE(sub.IsValid());
    // "A:B" and "A/B" would lead to an existing folder if taken as paths, but the argument must be
    // one name. "file" exists and is refused because it is no folder. x:y above is a single disk
    // name that contains a colon.
    for (const char* name : {"A:B", "A/B", "..", ".", "file", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UUFileSystem::GetSubDirectory(mRoot, name, &sub));
        EXPECT_FALSE(sub.IsValid());
    }
}

TEST_F(UUFileSystemTest, CreateDirectoryMakesAFolderOnceOnly) {
    UUDirectory made;
    ASSERT_TRUE(UUFileSystem::CreateDirectory(mRoot, "New", &made));
    EXPECT_EQ(Folder("New"), made);
    EXPECT_TRUE(UUFileSystem::DirectoryExists(made));
    // The folder is already there, so the second call fails and resets made; the checks on the new
    // folder have to come before it.
    EXPECT_FALSE(UUFileSystem::CreateDirectory(mRoot, "New", &made));
    EXPECT_FALSE(made.IsValid());
    EXPECT_FALSE(UUFileSystem::CreateDirectory(mRoot, "..", &made));
}

TEST_F(UUFileSystemTest, FileExistsAnswersForFilesAndFoldersAndRefusesBadNames) {
    mFolder.MakeFolder("sub");
    mFolder.MakeFile("file");
    EXPECT_TRUE(UUFileSystem::FileExists(mRoot, "file"));
    EXPECT_TRUE(UUFileSystem::FileExists(mRoot, "sub"));
    EXPECT_FALSE(UUFileSystem::FileExists(mRoot, "missing"));
    EXPECT_FALSE(UUFileSystem::FileExists(UUDirectory(), "file"));
    // "sub/../file" would reach an existing file if it were resolved, but a name with separators
    // is refused.
    for (const char* name : {"", ".", "..", "sub/../file"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UUFileSystem::FileExists(mRoot, name));
    }
}

TEST_F(UUFileSystemTest, GetFileSizeOfAMissingFileLeavesTheErrorCode) {
    // A marker value: a missing file is reported by the result and the size -1, and errorCode
    // keeps what it held.
    UUFileSystem::errorCode = 12345;
    int64_t size = 0;
    EXPECT_FALSE(UUFileSystem::GetFileSize(mRoot, "missing", &size));
    EXPECT_EQ(-1, size);
    EXPECT_EQ(12345, UUFileSystem::errorCode);
}

TEST_F(UUFileSystemTest, RenameNeverReplacesAndRefusesNamesThatArePaths) {
    mFolder.MakeFile("a", 1);
    mFolder.MakeFile("b", 2);
    mFolder.MakeFolder("sub");
    EXPECT_FALSE(UUFileSystem::Rename(mRoot, "a", "b"));
    // a has 1 byte and b has 2, so the size tells that b still has its own content.
    EXPECT_EQ(2u, mFolder.SizeOf("b"));
    for (const char* name : {"sub/c", "..", ".", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UUFileSystem::Rename(mRoot, "a", name));
    }
    EXPECT_TRUE(mFolder.Exists("a"));
    EXPECT_TRUE(UUFileSystem::Rename(mRoot, "a", "12:30 shot"));
    EXPECT_TRUE(mFolder.Exists("12:30 shot"));
    EXPECT_FALSE(mFolder.Exists("a"));
}

TEST_F(UUFileSystemTest, DeleteTakesFilesOnly) {
    mFolder.MakeFile("file");
    mFolder.MakeFolder("sub");
    EXPECT_FALSE(UUFileSystem::Delete(mRoot, "sub"));
    // With an empty name the pair would denote the folder sub itself, which must survive.
    EXPECT_FALSE(UUFileSystem::Delete(Folder("sub"), ""));
    EXPECT_TRUE(mFolder.Exists("sub"));
    EXPECT_FALSE(UUFileSystem::Delete(mRoot, "missing"));
    EXPECT_TRUE(UUFileSystem::Delete(mRoot, "file"));
    EXPECT_FALSE(mFolder.Exists("file"));
}

TEST_F(UUFileSystemTest, AWritableFileIsNotReadOnly) {
    mFolder.MakeFile("file");
    EXPECT_FALSE(UUFileSystem::IsFileReadOnly(mRoot, "file"));
    // False is also the answer for a missing file or an invalid folder, so it does not prove that
    // the file can be written.
    EXPECT_FALSE(UUFileSystem::IsFileReadOnly(mRoot, "missing"));
    EXPECT_FALSE(UUFileSystem::IsFileReadOnly(UUDirectory(), "file"));
}

// Sets an environment variable for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : mName(name) {
        const char* old = std::getenv(name);
        mHadValue = old != nullptr;
        // The old text is copied before setenv, which may invalidate what getenv returned. The
        // flag keeps an unset variable apart from an empty one, so the destructor can remove it
        // again.
        mOldValue = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (mHadValue)
            setenv(mName, mOldValue.c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the literals passed in this test do.
    const char* mName;
    bool mHadValue;
    std::string mOldValue;
};

TEST_F(UUFileSystemTest, SpecialFoldersFollowTheEnvironmentAndAreMadeWhenMissing) {
    // The config and home folders do not exist yet, so the calls that ask for them have to make
    // them; Folder() looks them up only afterwards. The three variables are restored when the test
    // body ends, before the fixture and its temporary folder go.
    ScopedEnvironment config("XDG_CONFIG_HOME", mFolder.PathOf("config/deep"));
    ScopedEnvironment temporary("TMPDIR", mFolder.Path());
    ScopedEnvironment home("HOME", mFolder.PathOf("home"));
    UUDirectory folder;
    ASSERT_TRUE(UUFileSystem::GetPreferenceDirectory(&folder));
    EXPECT_EQ(Folder("config/deep"), folder);
    ASSERT_TRUE(UUFileSystem::GetTemporaryDirectory(&folder));
    EXPECT_EQ(mRoot, folder);
    ASSERT_TRUE(UUFileSystem::GetDesktopDirectory(&folder));
    EXPECT_EQ(Folder("home/Desktop"), folder);
    // /usr is on no volume of this test.
    EXPECT_FALSE(UUFileSystem::GetSystemDirectory(&folder));
    EXPECT_FALSE(folder.IsValid());
}

TEST_F(UUFileSystemTest, FSSpecsRoundTrip) {
    mFolder.MakeFolder("A");
    UUDirectory a = Folder("A");
    // No file x.jpg exists: a spec only pairs a folder with a name.
    FSSpec spec = UUFileSystem::BuildFSSpec(a, "x.jpg");
    UUDirectory folder;
    UUFileSystemString<256> name;
    UUFileSystem::ParseFSSpec(spec, &folder, &name);
    EXPECT_EQ(a, folder);
    EXPECT_STREQ("x.jpg", name.GetString());
}

// Records the volumes; answers false at the volume numbered stopAt (from 1).
class VolumeRecorder : public UUVolumeEntryProcessor {
public:
    explicit VolumeRecorder(size_t stopAt = 0) : mStopAt(stopAt) {}
    bool ProcessEntry(const UUVolumeEntryInfo& volume) override {
        mNames.push_back(volume.mName.GetString());
        mRoots.push_back(volume.mRootDirectory);
        return mNames.size() != mStopAt;
    }
    std::vector<std::string> mNames;
    std::vector<UUDirectory> mRoots;

private:
    size_t mStopAt;
};

class UUFileSystemVolumesTest : public testing::Test {
protected:
    // The folders are declared before mVolumes, which reads their paths, and mSource comes last
    // because it points to mVolumes. Destruction in reverse order removes the source first and the
    // folders last.
    TemporaryFolder mFirst;
    TemporaryFolder mSecond;
    FakeVolumes mVolumes{{{"Disk", mFirst.Path()}, {"Data", mSecond.Path()}}};
    ScopedVolumeSource mSource{&mVolumes};
};

TEST_F(UUFileSystemVolumesTest, WalkVisitsEveryVolumeWithItsRoot) {
    VolumeRecorder recorder;
    EXPECT_TRUE(UUFileSystem::GetVolumeEntries(recorder));
    EXPECT_EQ((std::vector<std::string>{"Disk", "Data"}), recorder.mNames);
    for (const UUDirectory& root : recorder.mRoots)
        EXPECT_TRUE(UUFileSystem::IsRootDirectory(root));
    // Stops at the first volume, which is still recorded, and the walk then answers false.
    VolumeRecorder stopping(1);
    EXPECT_FALSE(UUFileSystem::GetVolumeEntries(stopping));
    EXPECT_EQ(1u, stopping.mNames.size());
}

TEST_F(UUFileSystemVolumesTest, RootOfAVolumeIsFoundWithoutRegardToCase) {
    VolumeRecorder recorder;
    UUFileSystem::GetVolumeEntries(recorder);
    UUDirectory root;
    ASSERT_TRUE(UUFileSystem::GetRootDirectoryOfVolume("DATA", &root));
    EXPECT_EQ(recorder.mRoots[1], root);
    // Case is ignored but the whole name must match, so the start of Data is not enough, and the
    // root found before is cleared.
    EXPECT_FALSE(UUFileSystem::GetRootDirectoryOfVolume("Dat", &root));
    EXPECT_FALSE(root.IsValid());
}

TEST(UUFileSystemApplication, FindsTheRunningProgramAndItsName) {
    UUDirectory folder;
    UUFileSystemString<256> name;
    ASSERT_TRUE(UUFileSystem::GetApplication(&folder, &name));
    // Holds only while the test program is built under this name.
    EXPECT_STREQ("foundation_tests", name.GetString());
    EXPECT_TRUE(UUFileSystem::FileExists(folder, name));
}

} // namespace
