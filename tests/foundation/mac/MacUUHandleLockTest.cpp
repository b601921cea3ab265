// Handle locks: an unlocked handle is locked for the scope and unlocked after it, a locked
// one stays locked, for both requests.
#include "MacUUHandleLock.h"

#include <gtest/gtest.h>

#include "MemoryManager.h"

namespace {

// Checks that a scoped lock leaves a handle in the lock state it found. Each test runs once per
// lock request, on a fresh handle that the fixture allocates and disposes.
class MacUUHandleLockTest : public ::testing::TestWithParam<MacUUHandleLock::LockRequest> {
protected:
    // The handle is allocated by a member initializer, before SetUp, so a failed allocation stops
    // the test here.
    void SetUp() override { ASSERT_NE(nullptr, mHandle); }
    void TearDown() override { DisposeHandle(mHandle); }
    bool IsLocked() const { return (HGetState(mHandle) & kHandleLockedMask) != 0; }

    Handle mHandle = NewHandle(8);
};

TEST_P(MacUUHandleLockTest, UnlockedHandleIsLockedForTheScopeOnly) {
    {
        MacUUHandleLock lock(mHandle, GetParam());
        EXPECT_TRUE(IsLocked());
    }
    EXPECT_FALSE(IsLocked());
}

TEST_P(MacUUHandleLockTest, LockedHandleStaysLocked) {
    // The handle is locked before the scope opens, so a destructor that unlocked without regard to
    // the earlier state would fail the last check.
    HLock(mHandle);
    {
        MacUUHandleLock lock(mHandle, GetParam());
        EXPECT_TRUE(IsLocked());
    }
    EXPECT_TRUE(IsLocked());
}

INSTANTIATE_TEST_SUITE_P(Requests, MacUUHandleLockTest,
                         ::testing::Values(MacUUHandleLock::cLockInPlace,
                                           MacUUHandleLock::cLockHigh),
                         [](const auto& request) {
                             // Names each run after its request in the test output.
                             return request.param == MacUUHandleLock::cLockInPlace ? "InPlace"
                                                                                   : "High";
                         });

} // namespace
