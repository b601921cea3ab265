// The volume sizes of the disk watch: the free bytes of an item's volume, from statvfs or
// from the installed fake.
#include "VolumeSpace.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

namespace {

// EXPECT is used because ASSERT can only stand in a function that returns void; after a failure
// the volume is returned as it stands.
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
    // f_bavail leaves out the blocks reserved for the superuser, and f_frsize is the unit it is
    // counted in. The cast comes first so that the product is formed in 64 bits.
    uint64_t expected = uint64_t(info.f_bavail) * info.f_frsize;
    // Other programs may write to the disk between the two readings, so a difference of up to 64
    // MiB is accepted.
    EXPECT_NEAR(double(expected), double(sizes.freeBytes), 64.0 * 1024 * 1024);
}

TEST(VolumeSpaceTest, FakeAnswersAndFailuresReachTheCaller) {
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
    // The fake is still set to fail, yet the answer is nsvErr and not ioErr: an unknown volume is
    // reported ahead of a failed size query.
    EXPECT_EQ(nsvErr, FSGetVolumeInfo(999, 0, nullptr, kFSVolInfoSizes, &sizes, nullptr, nullptr));
}

} // namespace
