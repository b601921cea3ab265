// Handles of the layer and loaded resources under the same calls: sizes, lock state,
// disposal, and handles the layer does not know.
#include "MemoryManager.h"

#include <string>

#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "ResourceManager.h"

namespace {

// Exercises the handle calls on three kinds of handle: blocks from NewHandle, resources from an
// open file, and pointers that neither source handed out. Most calls return no error themselves,
// so the tests read MemError straight after the call they check. The lock state is followed
// through HGetState as HLock, HLockHi, HSetState and HUnlock change it.
TEST(MemoryManagerTest, NewHandleIsClearedUnlockedAndDisposable) {
    Handle block = NewHandle(16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(noErr, MemError());
    EXPECT_EQ(16, GetHandleSize(block));
    EXPECT_EQ(std::string(16, '\0'), std::string(*block, 16));
    EXPECT_EQ(0, HGetState(block));
    HLock(block);
    EXPECT_EQ(kHandleLockedMask, HGetState(block));
    HSetState(block, 0);
    EXPECT_EQ(0, HGetState(block));
    HLockHi(block);
    EXPECT_EQ(kHandleLockedMask, HGetState(block));
    HUnlock(block);
    EXPECT_EQ(0, HGetState(block));
    DisposeHandle(block);
    EXPECT_EQ(noErr, MemError());
}

TEST(MemoryManagerTest, EmptyAndNegativeSizes) {
    Handle empty = NewHandle(0);
    ASSERT_NE(nullptr, empty);
    // A block of no bytes still has a master pointer, which sets it apart from the failed request
    // below.
    EXPECT_NE(nullptr, *empty);
    EXPECT_EQ(0, GetHandleSize(empty));
    DisposeHandle(empty);
    EXPECT_EQ(nullptr, NewHandle(-1));
    EXPECT_EQ(memSCErr, MemError());
}

TEST(MemoryManagerTest, UnknownAndNullHandlesAreReportedAndLeftAlone) {
    char data[4] = {};
    char* master = data;
    // Has the shape of a handle, a pointer to a master pointer, but was never handed out by
    // NewHandle.
    Handle foreign = &master;
    // Zero is also the size of a valid empty block, so only MemError tells the two apart.
    EXPECT_EQ(0, GetHandleSize(foreign));
    EXPECT_EQ(memWZErr, MemError());
    HLock(foreign);
    EXPECT_EQ(memWZErr, MemError());
    EXPECT_EQ(0, HGetState(foreign));
    DisposeHandle(foreign);
    EXPECT_EQ(memWZErr, MemError());
    DisposeHandle(nullptr);
    EXPECT_EQ(nilHandleErr, MemError());
    EXPECT_EQ(0, GetHandleSize(nullptr));
    EXPECT_EQ(nilHandleErr, MemError());
}

TEST(MemoryManagerTest, ResourceHandlesAnswerTheSameCalls) {
    ResourceFixtureFolder folder;
    std::string path = folder.Build("H.rsrc", R"({"resources": [
        {"type": "STR ", "id": 1, "string": "hello"}]})");
    int16_t reference = FSOpenResFile(path.c_str(), fsRdPerm);
    ASSERT_NE(-1, reference);
    Handle resource = GetResource(MakeResType("STR "), 1);
    ASSERT_NE(nullptr, resource);
    // The length byte and the five letters of "hello".
    EXPECT_EQ(6, GetHandleSize(resource));
    EXPECT_EQ(kHandleIsResourceMask, HGetState(resource));
    HLock(resource);
    // Combining the masks yields an int; the cast brings it back to the signed byte that HGetState
    // is compared as.
    EXPECT_EQ(int8_t(kHandleIsResourceMask | kHandleLockedMask), HGetState(resource));
    // Writes the whole state: leaving out the lock bit unlocks, and the resource bit is passed
    // again to keep it.
    HSetState(resource, kHandleIsResourceMask);
    EXPECT_EQ(kHandleIsResourceMask, HGetState(resource));
    DisposeHandle(resource); // not a block of the Memory Manager
    EXPECT_EQ(memWZErr, MemError());
    // The refused disposal left the resource loaded.
    EXPECT_EQ(6, GetHandleSize(resource));
    CloseResFile(reference);
    // Closing the file ends the life of its resources; the old handle is then treated as unknown
    // and must not be dereferenced.
    EXPECT_EQ(0, GetHandleSize(resource));
}

} // namespace
