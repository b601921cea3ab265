// The volume sizes of the disk watch: the free bytes of an item's volume, from statvfs or
// from the installed fake, and of the file system that holds a folder.
#include "VolumeSpace.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"

namespace {

// The volume number is looked up from the root path, not assumed. EXPECT is used because ASSERT
// can't leave a function that returns a value.
FSVolumeRefNum StartUpVolume() {
    FSVolumeRefNum volume = 0;
    int32_t folder = 0;
    EXPECT_EQ(noErr, FSGetDirectoryOfPOSIXPath("/", &volume, &folder));
    return volume;
}

TEST(VolumeSpaceTest, FreeBytesAreWhatAUserMayStillWrite) {
    struct statvfs info {};
    ASSERT_EQ(0, statvfs("/", &info));
    FSVolumeInfo sizes{};
    ASSERT_EQ(noErr, FSGetVolumeInfo(StartUpVolume(), 0, nullptr, kFSVolInfoSizes, &sizes, nullptr,
                                     nullptr));
    // f_bavail leaves out blocks reserved for privileged users and counts in units of f_frsize:
    // 1000 blocks of 4096 bytes are 4096000 bytes.
    uint64_t expected = uint64_t(info.f_bavail) * info.f_frsize;
    // Other processes may write between the two measurements, hence the margin of 64 MiB.
    EXPECT_NEAR(double(expected), double(sizes.freeBytes), 64.0 * 1024 * 1024);
}

TEST(VolumeSpaceTest, FakeAnswersAndFailuresReachTheCaller) {
    // The fake is declared before the scope that points to it, so it is destroyed after it.
    FakeFreeSpace fake;
    ScopedFreeSpaceSource scoped(&fake);
    fake.SetFreeBytes(20000000);
    FSVolumeInfo sizes{};
    ASSERT_EQ(noErr, FSGetVolumeInfo(StartUpVolume(), 0, nullptr, kFSVolInfoSizes, &sizes, nullptr,
                                     nullptr));
    EXPECT_EQ(20000000u, sizes.freeBytes);
    fake.SetFails(true);
    EXPECT_EQ(ioErr, FSGetVolumeInfo(StartUpVolume(), 0, nullptr, kFSVolInfoSizes, &sizes, nullptr,
                                     nullptr));
    // The fake still fails here, yet the answer is nsvErr and not ioErr: an unknown volume is
    // refused ahead of any failure of the source.
    EXPECT_EQ(nsvErr, FSGetVolumeInfo(999, 0, nullptr, kFSVolInfoSizes, &sizes, nullptr, nullptr));
}

// A small disk mounted on a folder of the start-up volume: the folder's free space is that
// disk's, not the volume root's.
TEST(VolumeSpaceTest, FolderOnADiskOfItsOwnAnswersForThatDisk) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.IsValid());
    if (mount("vistrel-test", folder.Path().c_str(), "tmpfs", 0, "size=8m") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    FSVolumeRefNum volume = 0;
    int32_t id = 0;
    ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(folder.Path().c_str(), &volume, &id));
    uint64_t freeBytes = 0;
    OSErr asked = GetFolderFreeBytes(volume, id, &freeBytes);
    // Unmounting comes before the result is checked, because a failed ASSERT returns at once and
    // would leave the disk mounted.
    umount(folder.Path().c_str());
    ASSERT_EQ(noErr, asked);
    // Nothing was written to the disk, so all 8388608 bytes are free.
    EXPECT_EQ(8u * 1024 * 1024, freeBytes);
}

TEST(VolumeSpaceTest, FolderIsAskedByItsOwnPath) {
    TemporaryFolder folder;
    FakeFreeSpace fake;
    ScopedFreeSpaceSource scoped(&fake);
    // Symbolic links are resolved first, since the fake's answer and the comparison below both
    // depend on the exact path.
    std::string path = std::filesystem::canonical(folder.Path()).string();
    fake.SetFreeBytes(path, 1234);
    FSVolumeRefNum volume = 0;
    int32_t id = 0;
    ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(path.c_str(), &volume, &id));
    uint64_t freeBytes = 0;
    ASSERT_EQ(noErr, GetFolderFreeBytes(volume, id, &freeBytes));
    EXPECT_EQ(1234u, freeBytes);
    EXPECT_EQ(path, fake.GetLastPath());
    fake.SetFails(true);
    EXPECT_EQ(ioErr, GetFolderFreeBytes(volume, id, &freeBytes));
    EXPECT_NE(noErr, GetFolderFreeBytes(volume, 999999, &freeBytes));
}

} // namespace
