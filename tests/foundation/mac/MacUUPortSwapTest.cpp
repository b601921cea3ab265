// Port swaps: nested scopes restore the port of the enclosing scope, and a swap that only
// saves restores the port current at the save.
#include "MacUUPortSwap.h"

#include <gtest/gtest.h>

namespace {

// Distinct addresses that stand for ports and devices; they are never dereferenced.
CGrafPtr Port(int n) {
    static char ports[3];
    return reinterpret_cast<CGrafPtr>(&ports[n]);
}
GDHandle Device(int n) {
    static char devices[3];
    return reinterpret_cast<GDHandle>(&devices[n]);
}

class MacUUPortSwapTest : public ::testing::Test {
protected:
    void SetUp() override { SetGWorld(Port(0), Device(0)); }
    void TearDown() override { SetGWorld(nullptr, nullptr); }

    void ExpectCurrent(int n) {
        CGrafPtr port = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&port, &device);
        EXPECT_EQ(Port(n), port);
        EXPECT_EQ(Device(n), device);
    }
};

TEST_F(MacUUPortSwapTest, NestedScopesRestoreTheOuterPortAndThenTheFirst) {
    {
        MacUUPortSwap outer;
        outer.DoSwap(Port(1), Device(1), true);
        ExpectCurrent(1);
        {
            MacUUPortSwap inner;
            inner.DoSwap(Port(2), Device(2), true);
            ExpectCurrent(2);
        }
        ExpectCurrent(1);
    }
    ExpectCurrent(0);
}

TEST_F(MacUUPortSwapTest, SwapThatOnlySavesRestoresThePortCurrentAtTheSave) {
    {
        MacUUPortSwap saver;
        saver.DoSwap(Port(1), Device(1), false);
        ExpectCurrent(0);
        SetGWorld(Port(2), Device(2));
    }
    ExpectCurrent(0);
    {
        MacUUPortSwap unused;
        SetGWorld(Port(2), Device(2));
    }
    ExpectCurrent(2); // never swapped: nothing to restore
}

} // namespace
