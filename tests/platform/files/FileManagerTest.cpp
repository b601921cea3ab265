// The File Manager stand-in on real files in a temporary folder mounted as a fake volume:
// the volume walk, directory ids, bulk listings, forks, type and creator codes, path
// conversions and the file manager's path services.
#include "FileManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"

// Stands in for the C library's fdopendir so that a test can make it fail as it does when
// memory runs out; otherwise it hands the call on.
bool gFailFdopendir = false;

// Defined in the test program itself, so the dynamic linker finds it before the C library's
// function of the same name. On the failing path the descriptor is left open, as the real function
// leaves it, so closing it remains the caller's duty.
extern "C" DIR* fdopendir(int descriptor) {
    if (gFailFdopendir) {
        errno = ENOMEM;
        return nullptr;
    }
    using Real = DIR* (*)(int);
    // RTLD_NEXT looks up the next definition after this one; calling fdopendir by name here would
    // recurse without end. The static keeps the lookup to a single time.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fdopendir"));
    return real(descriptor);
}

namespace {

// Counts the entries of /proc/self/fd. The walk holds a descriptor of its own that may be counted
// too, so a result is only meaningful when compared with another result of this function.
size_t OpenDescriptorCount() {
    size_t count = 0;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

// The letters JPEG in ASCII with the first in the high byte; the attribute test reads them back
// from the file in that order.
constexpr OSType cJPEG = 0x4A504547;
constexpr OSType cCreator = 0x5A524353; // 'ZRCS'

class FileManagerTest : public testing::Test {
protected:
    // The fake source mounts a single volume, so index 1 is the temporary folder. Its reference
    // number is kept because the specs and listings below need it.
    void SetUp() override {
        ASSERT_TRUE(mFolder.IsValid());
        ASSERT_EQ(noErr, FSGetVolumeInfo(1, &mVolume, nullptr));
    }

    // The result of FSMakeFSSpec is ignored on purpose: for a name that does not exist yet it
    // answers fnfErr but still fills the spec, which is what the tests that create files and
    // folders start from.
    FSSpec Spec(const char* name, int32_t dirID = fsRtDirID) {
        FSSpec spec;
        FSMakeFSSpec(mVolume, dirID, name, &spec);
        return spec;
    }

    // Looks up the id of a folder directly below the root. Tests use it to address items one level
    // deeper, and to check that an id handed out elsewhere is the same one.
    int32_t SubFolderID(const char* name) {
        FSCatalogInfo info;
        FSSpec spec = Spec(name);
        EXPECT_EQ(noErr, FSGetCatalogInfo(&spec, kFSCatInfoNodeID, &info));
        return info.nodeID;
    }

    // The order of these members matters. mVolumes takes its path from mFolder and mSource points
    // at mVolumes, so each must be made after the one it uses and destroyed before it.
    TemporaryFolder mFolder;
    FakeVolumes mVolumes{{{"Disk", mFolder.Path()}}};
    ScopedVolumeSource mSource{&mVolumes};
    FSVolumeRefNum mVolume = 0;
};

TEST(FileManagerErrors, ErrnoValuesMapToTheMacCodes) {
    struct Case {
        int error;
        OSErr expected;
    };
    // Several errno values may share a code: EACCES and EPERM both become permErr. Zero is mapped
    // as well, to noErr, so a caller can convert without testing for success first.
    const Case cases[] = {{0, noErr},        {ENOENT, fnfErr},         {EEXIST, dupFNErr},
                          {EACCES, permErr}, {EPERM, permErr},         {ENOSPC, dskFulErr},
                          {EROFS, vLckdErr}, {ENOTDIR, dirNFErr},      {EISDIR, notAFileErr},
                          {EMFILE, tmfoErr}, {ENAMETOOLONG, bdNamErr}, {EIO, ioErr},
                          {EBADF, rfNumErr}, {EBUSY, fBsyErr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(c.expected, OSErrFromErrno(c.error));
    }
}

TEST(FileManagerNames, RefusesSlashesDotsEmptyAndOverlongNames) {
    // A colon is allowed in a POSIX name, since the path conversions turn it into a slash on the
    // HFS side. The length limit lies between the 255 letters accepted here and the 256 refused
    // below.
    EXPECT_TRUE(IsValidEntryName("photo:1.jpg"));
    EXPECT_TRUE(IsValidEntryName(std::string(255, 'a').c_str()));
    for (const char* name : {"", ".", "..", "a/b", "/"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsValidEntryName(name));
    }
    EXPECT_FALSE(IsValidEntryName(std::string(256, 'a').c_str()));
    EXPECT_FALSE(IsValidEntryName(nullptr));
}

TEST(FileManagerVolumes, MountTableGivesStartUpVolumeAndMountsBelowMediaAndMnt) {
    // Each line stands for one rule. \040 is the octal escape for a space in a mount table. Left
    // out are /proc and /home, the folder of another user below /run/media, and /mnt itself, which
    // is not below /mnt. The second mount on /mnt/data must not list that volume twice.
    const char* table = "/dev/vda1 / ext4 rw 0 0\n"
                        "proc /proc proc rw 0 0\n"
                        "/dev/sdb1 /media/alice/CAMERA\\040DISK vfat rw 0 0\n"
                        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
                        "/dev/sdd1 /run/media/alice/Stick vfat rw 0 0\n"
                        "/dev/sde1 /run/media/bob/Other vfat rw 0 0\n"
                        "/dev/sdf1 /mnt ext4 rw 0 0\n"
                        "/dev/sdg1 /home ext4 rw 0 0\n"
                        "tmpfs /mnt/data tmpfs rw 0 0\n";
    std::vector<MountedVolume> volumes = MountTableVolumes::VolumesFromMountTable(table, "alice");
    // A volume is named after the last part of its mount point, except the root, which has none
    // and is called Computer. The order is that of the table.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Computer", "/"},
        {"CAMERA DISK", "/media/alice/CAMERA DISK"},
        {"data", "/mnt/data"},
        {"Stick", "/run/media/alice/Stick"}};
    ASSERT_EQ(expected.size(), volumes.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first, volumes[i].name);
        EXPECT_EQ(expected[i].second, volumes[i].mountPoint);
    }
}

TEST(FileManagerVolumes, WalkVisitsEveryVolumeOfAnInjectedMountTableThenAnswersNoSuchVolume) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.IsValid());
    {
        // The inner block closes the stream, so the whole table is on disk before
        // MountTableVolumes reads it.
        std::ofstream table(folder.PathOf("mounts"));
        table << "/dev/vda1 / ext4 rw 0 0\n/dev/sdb1 /media/u/Data vfat rw 0 0\n";
    }
    MountTableVolumes volumes(folder.PathOf("mounts"), "u");
    ScopedVolumeSource source(&volumes);
    std::vector<std::string> names;
    std::vector<FSVolumeRefNum> refs;
    int32_t index = 1;
    OSErr result = noErr;
    // Volume indexes start at 1 and have no gaps, so a caller walks upwards until the first error.
    // That error must be nsvErr, which marks the end of the walk and not a failure.
    for (;; ++index) {
        FSVolumeRefNum ref = 0;
        char name[256];
        result = FSGetVolumeInfo(index, &ref, name);
        if (result != noErr)
            break;
        names.push_back(name);
        refs.push_back(ref);
    }
    EXPECT_EQ(nsvErr, result);
    EXPECT_EQ((std::vector<std::string>{"Computer", "Data"}), names);
    // The reference numbers must differ from each other, and 0 must not be handed out for a
    // volume.
    ASSERT_EQ(2u, refs.size());
    EXPECT_NE(refs[0], refs[1]);
    EXPECT_NE(0, refs[0]);
}

TEST_F(FileManagerTest, RootIsTwoWithParentOneAndTheVolumeName) {
    FSSpec root;
    // An empty name means the folder given by the directory id itself. For the root that yields
    // the volume's name, with a parent id that belongs to no real folder.
    ASSERT_EQ(noErr, FSMakeFSSpec(mVolume, fsRtDirID, "", &root));
    EXPECT_EQ(fsRtParID, root.parID);
    EXPECT_STREQ("Disk", root.name);
    FSCatalogInfo info;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&root, kFSCatInfoNodeID, &info));
    EXPECT_EQ(fsRtDirID, info.nodeID);
    EXPECT_TRUE(info.nodeFlags & kFSNodeIsDirectoryMask);
}

TEST_F(FileManagerTest, FolderIdsAreHandedOutOnceAndLeadBackToTheFolder) {
    mFolder.MakeFolder("A/B");
    int32_t a = SubFolderID("A");
    // Ids below 16 are not handed out to ordinary folders. Asking again for the same folder must
    // give the same id, because specs keep it as their parent id.
    EXPECT_GE(a, 16);
    EXPECT_EQ(a, SubFolderID("A"));
    FSSpec bSpec = Spec("B", a);
    FSCatalogInfo info;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&bSpec, kFSCatInfoNodeID, &info));
    int32_t b = info.nodeID;
    EXPECT_NE(a, b);
    FSSpec self;
    // The way back from an id: with an empty name the spec describes folder B itself, so its
    // parent is A and its name comes from the id alone.
    ASSERT_EQ(noErr, FSMakeFSSpec(mVolume, b, "", &self));
    EXPECT_EQ(a, self.parID);
    EXPECT_STREQ("B", self.name);
}

TEST_F(FileManagerTest, MakeFSSpecTellsMissingItemsFromMissingFoldersAndBadNames) {
    mFolder.MakeFile("here");
    FSSpec spec;
    EXPECT_EQ(noErr, FSMakeFSSpec(mVolume, fsRtDirID, "here", &spec));
    // The item is missing but its folder exists, so the spec is filled all the same and can be
    // used to create the item. The errors that follow mean that no such place exists or that the
    // name is not allowed.
    EXPECT_EQ(fnfErr, FSMakeFSSpec(mVolume, fsRtDirID, "absent", &spec));
    EXPECT_STREQ("absent", spec.name);
    EXPECT_EQ(dirNFErr, FSMakeFSSpec(mVolume, 999999, "here", &spec));
    EXPECT_EQ(nsvErr, FSMakeFSSpec(-3000, fsRtDirID, "here", &spec));
    EXPECT_EQ(bdNamErr, FSMakeFSSpec(mVolume, fsRtDirID, "..", &spec));
    EXPECT_EQ(bdNamErr, FSMakeFSSpec(mVolume, fsRtDirID, "a/b", &spec));
}

TEST_F(FileManagerTest, SpecsGiveThePathOfTheirItemWhetherItExistsOrNot) {
    mFolder.MakeFolder("clips");
    mFolder.MakeFile("clips/a.mov");
    int32_t clips = SubFolderID("clips");
    char path[256];
    FSSpec spec = Spec("a.mov", clips);
    ASSERT_EQ(noErr, FSpGetPOSIXPath(&spec, path, int32_t(sizeof path)));
    EXPECT_EQ(mFolder.PathOf("clips/a.mov"), path);
    spec = Spec("b.mov", clips);
    ASSERT_EQ(noErr, FSpGetPOSIXPath(&spec, path, int32_t(sizeof path)));
    EXPECT_EQ(mFolder.PathOf("clips/b.mov"), path);
    spec = Spec("a.mov", clips);
    // The size passed equals the length of the path, which leaves no room for the closing zero.
    // The call must fail and not deliver a shortened path.
    EXPECT_EQ(bdNamErr,
              FSpGetPOSIXPath(&spec, path, int32_t(mFolder.PathOf("clips/a.mov").size())));
    // Built by hand, because FSMakeFSSpec would already answer dirNFErr for this folder id.
    FSSpec unknown{mVolume, 999999, "a.mov"};
    EXPECT_EQ(dirNFErr, FSpGetPOSIXPath(&unknown, path, int32_t(sizeof path)));
}

TEST_F(FileManagerTest, DirCreateRefusesAnExistingName) {
    FSSpec spec = Spec("New");
    int32_t id = 0;
    ASSERT_EQ(noErr, FSpDirCreate(&spec, &id));
    // The id given at creation must be the one that a later lookup finds, so a caller can go on
    // using it without asking again.
    EXPECT_EQ(id, SubFolderID("New"));
    EXPECT_EQ(dupFNErr, FSpDirCreate(&spec, &id));
}

TEST_F(FileManagerTest, BulkListingDeliversBatchesOf113AndReportsTheEnd) {
    // File number i is named f(1000+i) and holds i bytes. All names have the same length, so their
    // alphabetical order is also the order of their numbers and sizes.
    for (int i = 0; i < 300; ++i)
        mFolder.MakeFile("f" + std::to_string(1000 + i), size_t(i));
    FSIterator iterator = nullptr;
    ASSERT_EQ(noErr, FSOpenIterator(mVolume, fsRtDirID, &iterator));
    std::vector<FSCatalogInfo> infos(113);
    std::vector<FSEntryName> names(113);
    std::vector<uint32_t> batches;
    std::vector<OSErr> results;
    OSErr result = noErr;
    // The end is reported together with the last items: the third call delivers 74 entries and
    // errFSNoMoreItems. A caller must therefore handle count entries before it looks at the
    // result.
    while (result == noErr) {
        uint32_t count = 0;
        result = FSGetCatalogInfoBulk(iterator, 113, &count, 0x4883, infos.data(), names.data());
        batches.push_back(count);
        results.push_back(result);
        if (count > 0) {
            // Batches start at files 0, 113 and 226, so the names are f1000, f1113 and f1226 and
            // the sizes 0, 113 and 226. This holds only if the listing is sorted by name, and it
            // shows that names and infos belong together.
            EXPECT_STREQ(("f" + std::to_string(1000 + (batches.size() - 1) * 113)).c_str(),
                         names[0].text);
            EXPECT_EQ((batches.size() - 1) * 113, infos[0].dataLogicalSize);
            EXPECT_EQ(0, infos[0].nodeFlags & kFSNodeIsDirectoryMask);
            EXPECT_EQ(fsRtDirID, infos[0].parentDirID);
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{113, 113, 74}), batches);
    EXPECT_EQ((std::vector<OSErr>{noErr, noErr, errFSNoMoreItems}), results);
    EXPECT_EQ(noErr, FSCloseIterator(iterator));
}

TEST_F(FileManagerTest, AListingThatCannotBeOpenedLeavesNoDescriptorOpen) {
    size_t before = OpenDescriptorCount();
    FSIterator iterator = nullptr;
    // Raised for this one call and lowered before anything else is checked, so that no other
    // directory listing fails with it.
    gFailFdopendir = true;
    OSErr error = FSOpenIterator(mVolume, fsRtDirID, &iterator);
    gFailFdopendir = false;
    // ENOMEM comes out as memFullErr. By then the folder's descriptor has been opened and no
    // listing has taken it over, so FSOpenIterator has to close it itself; a leak would raise the
    // second count by one.
    EXPECT_EQ(memFullErr, error);
    EXPECT_EQ(nullptr, iterator);
    EXPECT_EQ(before, OpenDescriptorCount());
}

TEST_F(FileManagerTest, BulkListingMarksFoldersAndDatesFromTheChangeTime) {
    mFolder.MakeFolder("sub");
    FSIterator iterator = nullptr;
    ASSERT_EQ(noErr, FSOpenIterator(mVolume, fsRtDirID, &iterator));
    // Room for one entry although up to 113 are asked for, so the folder must hold nothing besides
    // sub.
    FSCatalogInfo info;
    FSEntryName name;
    uint32_t count = 0;
    EXPECT_EQ(errFSNoMoreItems, FSGetCatalogInfoBulk(iterator, 113, &count, 0x4883, &info, &name));
    ASSERT_EQ(1u, count);
    EXPECT_STREQ("sub", name.text);
    EXPECT_TRUE(info.nodeFlags & kFSNodeIsDirectoryMask);
    struct stat status;
    ASSERT_EQ(0, stat(mFolder.PathOf("sub").c_str(), &status));
    // The date comes from st_ctime, the time of the last status change, and not from st_mtime. It
    // is counted from a zero point 978307200 seconds after that of Unix time.
    EXPECT_EQ(int64_t(status.st_ctime) - 978307200, info.attributeModDate);
    FSCloseIterator(iterator);
}

TEST_F(FileManagerTest, AnEmptyFolderListsNothingAndEnds) {
    FSIterator iterator = nullptr;
    ASSERT_EQ(noErr, FSOpenIterator(mVolume, fsRtDirID, &iterator));
    FSCatalogInfo info;
    FSEntryName name;
    // Starts at 7 so that the zero found afterwards must have been written by the call.
    uint32_t count = 7;
    EXPECT_EQ(errFSNoMoreItems, FSGetCatalogInfoBulk(iterator, 113, &count, 0x4883, &info, &name));
    EXPECT_EQ(0u, count);
    FSCloseIterator(iterator);
    EXPECT_EQ(dirNFErr, FSOpenIterator(mVolume, 424242, &iterator));
}

// Adds an open fork on a file of 100 bytes. The tests rely on MakeFile writing bytes equal to
// their offsets, so the first byte read tells where the read began.
class ForkTest : public FileManagerTest {
protected:
    void SetUp() override {
        // The base has to run first: Spec needs the volume number that it finds.
        FileManagerTest::SetUp();
        mFolder.MakeFile("data", 100);
        FSSpec spec = Spec("data");
        ASSERT_EQ(noErr, FSpOpenDF(&spec, fsRdWrPerm, &mRef));
    }
    void TearDown() override { FSClose(mRef); }
    int16_t mRef = 0;
};

TEST_F(ForkTest, ReadPastTheEndDeliversWhatIsThereWithEndOfFile) {
    ASSERT_EQ(noErr, SetFPos(mRef, fsFromStart, 95));
    char buffer[10] = {};
    int32_t count = 10;
    // Ten bytes from offset 95 would reach 105. The five that exist are delivered and counted
    // although the result is eofErr, so a caller must look at count as well.
    EXPECT_EQ(eofErr, FSRead(mRef, &count, buffer));
    EXPECT_EQ(5, count);
    EXPECT_EQ(95, buffer[0]);
}

TEST_F(ForkTest, PositionsOutsideTheFileAreRefused) {
    int32_t position = -1;
    EXPECT_EQ(posErr, SetFPos(mRef, fsFromStart, -1));
    // Five past the end is refused, but the mark does move and stops at the end, 100. The next
    // step counts from there: 100 - 30 = 70.
    EXPECT_EQ(eofErr, SetFPos(mRef, fsFromLEOF, 5));
    ASSERT_EQ(noErr, GetFPos(mRef, &position));
    EXPECT_EQ(100, position);
    ASSERT_EQ(noErr, SetFPos(mRef, fsFromMark, -30));
    ASSERT_EQ(noErr, GetFPos(mRef, &position));
    EXPECT_EQ(70, position);
}

TEST_F(ForkTest, WritesGrowTheFileAndSetEOFCutsItAndPullsTheMarkBack) {
    ASSERT_EQ(noErr, SetFPos(mRef, fsFromLEOF, 0));
    char bytes[20] = {};
    int32_t count = 20;
    ASSERT_EQ(noErr, FSWrite(mRef, &count, bytes));
    int32_t length = 0;
    ASSERT_EQ(noErr, GetEOF(mRef, &length));
    EXPECT_EQ(120, length);
    // The mark stood at 120 after the write. It must not stay behind the new end, so cutting the
    // file to 40 bytes pulls it back to 40.
    ASSERT_EQ(noErr, SetEOF(mRef, 40));
    int32_t position = 0;
    ASSERT_EQ(noErr, GetFPos(mRef, &position));
    EXPECT_EQ(40, position);
    EXPECT_EQ(noErr, FSFlushFork(mRef));
    // Read from the real file and not through the fork, to show that the cut reached the file
    // system.
    EXPECT_EQ(40u, mFolder.SizeOf("data"));
}

ParamBlockRec ReadBlock(int16_t ref, void* buffer, int32_t count, int32_t offset,
                        int16_t mode = fsFromStart | noCacheMask) {
    ParamBlockRec block = {};
    // A value that the tests do not expect as a result, so a block whose ioResult was never
    // written cannot pass for a finished read.
    block.ioResult = 1;
    block.ioRefNum = ref;
    block.ioBuffer = buffer;
    block.ioReqCount = count;
    block.ioPosMode = mode;
    block.ioPosOffset = offset;
    return block;
}

TEST_F(ForkTest, AsynchronousReadIsDoneAtOnceAtItsOffsetAndLeavesTheMark) {
    ASSERT_EQ(noErr, SetFPos(mRef, fsFromStart, 7));
    unsigned char buffer[10] = {};
    ParamBlockRec block = ReadBlock(mRef, buffer, 10, 40);
    // The read is complete when the call returns, so the block can be checked without waiting. It
    // takes its offset from the block, delivers bytes 40 to 49 and leaves the fork's mark at 7.
    EXPECT_EQ(noErr, PBReadAsync(&block));
    EXPECT_EQ(noErr, block.ioResult);
    EXPECT_EQ(10, block.ioActCount);
    EXPECT_EQ(40, buffer[0]);
    EXPECT_EQ(49, buffer[9]);
    int32_t position = 0;
    ASSERT_EQ(noErr, GetFPos(mRef, &position));
    EXPECT_EQ(7, position);
}

TEST_F(ForkTest, AsynchronousReadReportsTheEndAndRefusedBlocks) {
    unsigned char buffer[10] = {};
    struct Case {
        const char* name;
        ParamBlockRec block;
        OSErr result;
        int32_t count;
    } cases[] = {
        {"past the end", ReadBlock(mRef, buffer, 10, 95), eofErr, 5},
        {"at the end", ReadBlock(mRef, buffer, 10, 100), eofErr, 0},
        {"from the mark", ReadBlock(mRef, buffer, 10, 0, fsFromMark), paramErr, 0},
        {"negative count", ReadBlock(mRef, buffer, -1, 0), paramErr, 0},
        {"unknown fork", ReadBlock(999, buffer, 10, 0), rfNumErr, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, PBReadAsync(&c.block));
        // The outcome is written into the block as well as returned, also for blocks that were
        // refused, since a caller may look only at ioResult.
        EXPECT_EQ(c.result, c.block.ioResult);
        EXPECT_EQ(c.count, c.block.ioActCount);
    }
}

TEST_F(FileManagerTest, ForksOfFoldersPipesAndUnknownReferencesAreRefused) {
    mFolder.MakeFolder("sub");
    FSSpec spec = Spec("sub");
    int16_t ref = 0;
    EXPECT_EQ(notAFileErr, FSpOpenDF(&spec, fsRdPerm, &ref));
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // The refusal must come without such a wait, or the test would hang.
    ASSERT_EQ(0, mkfifo(mFolder.PathOf("pipe").c_str(), 0666));
    FSSpec pipe = Spec("pipe");
    EXPECT_EQ(notAFileErr, FSpOpenDF(&pipe, fsRdPerm, &ref));
    EXPECT_EQ(notAFileErr, FSpOpenDF(&pipe, fsRdWrPerm, &ref));
    FSSpec missing = Spec("missing");
    EXPECT_EQ(fnfErr, FSpOpenDF(&missing, fsRdPerm, &ref));
    int32_t count = 1;
    char byte = 0;
    EXPECT_EQ(rfNumErr, FSRead(999, &count, &byte));
    EXPECT_EQ(rfNumErr, FSClose(999));
}

TEST_F(FileManagerTest, CreateRefusesAnExistingFileAndAMissingFolder) {
    FSSpec spec = Spec("made");
    EXPECT_EQ(noErr, FSpCreate(&spec, cCreator, cJPEG));
    EXPECT_EQ(dupFNErr, FSpCreate(&spec, cCreator, cJPEG));
    FSSpec nowhere{mVolume, 777777, "x"};
    EXPECT_EQ(dirNFErr, FSpCreate(&nowhere, cCreator, cJPEG));
}

TEST_F(FileManagerTest, TypeAndCreatorLiveInUserExtendedAttributes) {
    if (!mFolder.KeepsUserAttributes())
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    FSSpec spec = Spec("coded");
    ASSERT_EQ(noErr, FSpCreate(&spec, cCreator, cJPEG));
    // One byte more than the code needs, zeroed, so the four letters read from the attribute end
    // as a C string.
    char bytes[5] = {};
    ASSERT_EQ(4, getxattr(mFolder.PathOf("coded").c_str(), "user.mac.type", bytes, 4));
    EXPECT_STREQ("JPEG", bytes);
    FInfo info{};
    ASSERT_EQ(noErr, FSpGetFInfo(&spec, &info));
    EXPECT_EQ(cJPEG, info.fdType);
    EXPECT_EQ(cCreator, info.fdCreator);
    FInfo changed{0x50494354, cCreator}; // 'PICT'
    ASSERT_EQ(noErr, FSpSetFInfo(&spec, &changed));
    ASSERT_EQ(noErr, FSpGetFInfo(&spec, &info));
    EXPECT_EQ(0x50494354u, info.fdType);
}

TEST_F(FileManagerTest, WithoutExtendedAttributesCodesReadAsUnknownAndNothingFails) {
    // Replaces the attribute store with one that keeps nothing, as on a file system without user
    // attributes. Creating a file and setting its codes must still succeed; the codes are simply
    // lost and read back as kUnknownType.
    NoExtendedAttributes none;
    ScopedExtendedAttributes scope(&none);
    FSSpec spec = Spec("plain");
    ASSERT_EQ(noErr, FSpCreate(&spec, cCreator, cJPEG));
    FInfo info{};
    ASSERT_EQ(noErr, FSpGetFInfo(&spec, &info));
    EXPECT_EQ(kUnknownType, info.fdType);
    EXPECT_EQ(kUnknownType, info.fdCreator);
    EXPECT_EQ(noErr, FSpSetFInfo(&spec, &info));
}

TEST_F(FileManagerTest, ColonAndPosixPathsConvertBothWaysSwappingColonsAndSlashes) {
    struct Case {
        const char* hfs;
        const char* relative; // below the volume's folder
    };
    // The first part names the volume without regard to case, and the rest lies below its mount
    // point. Within a name a slash becomes a colon and the other way round, since each is the
    // separator of the other form. The folders are not created, so the conversion works on the
    // text alone.
    const Case cases[] = {{"Disk:", ""},     {"Disk:A", "/A"},
                          {"Disk:A:", "/A"}, {"Disk:A:B:name.jpg", "/A/B/name.jpg"},
                          {"disk:A", "/A"},  {"Disk:12/30/2026:x", "/12:30:2026/x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hfs);
        char posix[512];
        ASSERT_EQ(noErr, HFSPathToPOSIXPath(c.hfs, posix, sizeof posix));
        EXPECT_EQ(mFolder.Path() + c.relative, posix);
        char hfs[512];
        ASSERT_EQ(noErr, POSIXPathToHFSPath(posix, hfs, sizeof hfs));
        // The way back gives the normal form: no colon at the end, and the volume's name as it was
        // mounted. "Disk:A:" thus returns as "Disk:A" and "disk:A" as "Disk:A".
        std::string expected = c.hfs;
        if (expected.back() == ':')
            expected.pop_back();
        if (expected[0] == 'd')
            expected[0] = 'D';
        EXPECT_EQ(expected, hfs);
    }
    char out[512];
    // An unknown volume is told apart from a malformed path. Empty parts, dot-dot parts and
    // relative paths are refused, not resolved, so a converted path cannot lead out of its volume.
    EXPECT_EQ(nsvErr, HFSPathToPOSIXPath("Nowhere:A", out, sizeof out));
    EXPECT_EQ(bdNamErr, HFSPathToPOSIXPath("NoColon", out, sizeof out));
    EXPECT_EQ(bdNamErr, HFSPathToPOSIXPath("Disk:A::B", out, sizeof out));
    EXPECT_EQ(bdNamErr, HFSPathToPOSIXPath("Disk:..:B", out, sizeof out));
    EXPECT_EQ(bdNamErr, POSIXPathToHFSPath("relative/path", out, sizeof out));
    EXPECT_EQ(bdNamErr, POSIXPathToHFSPath((mFolder.Path() + "/../x").c_str(), out, sizeof out));
    // The temporary folder is the only volume mounted, so the file system's root belongs to none.
    EXPECT_EQ(nsvErr, POSIXPathToHFSPath("/", out, sizeof out));
    EXPECT_EQ(bdNamErr, HFSPathToPOSIXPath("Disk:A", out, 4));
}

TEST_F(FileManagerTest, CatalogOfAColonPathFindsFoldersAndFiles) {
    mFolder.MakeFolder("A");
    mFolder.MakeFile("A/x.jpg", 3);
    FSCatalogInfo info;
    FSSpec spec;
    ASSERT_EQ(noErr, FSGetCatalogInfoOfHFSPath("Disk:A", kFSCatInfoNodeID, &info, &spec));
    EXPECT_EQ(SubFolderID("A"), info.nodeID);
    // The spec names the item inside its parent: the root for folder A, and A for the file in it.
    EXPECT_EQ(fsRtDirID, spec.parID);
    ASSERT_EQ(noErr, FSGetCatalogInfoOfHFSPath("Disk:A:x.jpg", kFSCatInfoDataSizes, &info, &spec));
    EXPECT_EQ(3u, info.dataLogicalSize);
    EXPECT_EQ(SubFolderID("A"), spec.parID);
    EXPECT_STREQ("x.jpg", spec.name);
    EXPECT_EQ(fnfErr, FSGetCatalogInfoOfHFSPath("Disk:A:y.jpg", 0, &info, &spec));
}

TEST_F(FileManagerTest, MovePathNeverReplacesAnExistingItem) {
    mFolder.MakeFile("a", 1);
    mFolder.MakeFile("b", 2);
    // The target exists, so the move must fail and leave it alone; b still has its own 2 bytes and
    // not the 1 byte of a.
    EXPECT_EQ(dupFNErr, MovePath(mFolder.PathOf("a").c_str(), mFolder.PathOf("b").c_str()));
    EXPECT_EQ(2u, mFolder.SizeOf("b"));
    EXPECT_EQ(noErr, MovePath(mFolder.PathOf("a").c_str(), mFolder.PathOf("c").c_str()));
    EXPECT_FALSE(mFolder.Exists("a"));
    EXPECT_EQ(fnfErr, MovePath(mFolder.PathOf("a").c_str(), mFolder.PathOf("d").c_str()));
}

TEST_F(FileManagerTest, RemoveTakesFilesOnly) {
    mFolder.MakeFolder("sub");
    mFolder.MakeFile("file");
    // The question and the removal follow the same rule, so a caller that asks first gets no
    // surprise. The folder is empty and is refused all the same.
    EXPECT_FALSE(IsDeletableFileAtPath(mFolder.PathOf("sub").c_str()));
    EXPECT_EQ(notAFileErr, RemoveFileAtPath(mFolder.PathOf("sub").c_str()));
    EXPECT_TRUE(mFolder.Exists("sub"));
    EXPECT_TRUE(IsDeletableFileAtPath(mFolder.PathOf("file").c_str()));
    EXPECT_EQ(noErr, RemoveFileAtPath(mFolder.PathOf("file").c_str()));
    EXPECT_FALSE(FileExistsAtPath(mFolder.PathOf("file").c_str()));
}

TEST(FileManagerApplication, FindsTheRunningExecutable) {
    FSSpec executable;
    char name[256];
    ASSERT_EQ(noErr, GetApplicationFile(&executable, name));
    // Tied to the name of the test program: when the build target is renamed, both names here must
    // follow.
    EXPECT_STREQ("platform_tests", name);
    EXPECT_STREQ("platform_tests", executable.name);
    FSCatalogInfo info;
    // No fake volume is mounted in this test, so the spec must also be usable with the default
    // source of volumes.
    ASSERT_EQ(noErr, FSGetCatalogInfo(&executable, kFSCatInfoNodeFlags, &info));
    EXPECT_EQ(0, info.nodeFlags & kFSNodeIsDirectoryMask);
}

} // namespace
