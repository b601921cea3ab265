// Full-screen switches over a fake display: exact switches only, the mode from before the
// first switch restored once, and the calls that do nothing outside Begin and End.
#include "MacUUDisplayUtilities.h"

#include <gtest/gtest.h>

#include "DisplayManager.h"

namespace {

// Runs the display utilities against a fake display that starts at 1440 by 900 in 32 bits and
// counts its switches. The utilities are static and keep their state between tests, so the fixture
// clears that state when it is destroyed. Most tests call BeginResolutionChanges, then ask for a
// size and depth, then look at the fake's mode, its switch count or the pending restore.
class MacUUDisplayUtilitiesTest : public ::testing::Test {
protected:
    // 1024 by 768 is offered in 32 bits only, which lets a test ask for a known size at a depth
    // that is not there.
    MacUUDisplayUtilitiesTest() {
        mDisplay.AddMode({1024, 768, 32});
        mDisplay.AddMode({800, 600, 32});
        mDisplay.AddMode({800, 600, 16});
    }
    // The destructor body runs before the members are destroyed, so these calls still reach the
    // fake display.
    ~MacUUDisplayUtilitiesTest() override {
        MacUUDisplayUtilities::BeginResolutionChanges(); // forgets what a case left pending
        MacUUDisplayUtilities::EndResolutionChanges();
    }

    const CGDisplayMode& Mode() const { return mDisplay.GetCurrentMode(); }

    FakeDisplayBackend mDisplay{{0, 0, 1440, 900}, 32};
    // Declared after mDisplay so that it is destroyed first; the display it points to outlives the
    // scope.
    ScopedDisplayBackend mScope{&mDisplay};
};

TEST_F(MacUUDisplayUtilitiesTest, SwitchBeforeBeginFailsAndChangesNothing) {
    // Sizes passed to SetMainDisplay put the height first, while a CGDisplayMode puts the width
    // first: {768, 1024} asks for the 1024 by 768 mode.
    EXPECT_FALSE(MacUUDisplayUtilities::SetMainDisplay({768, 1024}, 32));
    EXPECT_EQ(0, mDisplay.GetSwitchCount());
    EXPECT_FALSE(MacUUDisplayUtilities::HasRestoreInfo());
}

TEST_F(MacUUDisplayUtilitiesTest, SizeOrDepthNotOfferedExactlyFailsWithoutSwitching) {
    MacUUDisplayUtilities::BeginResolutionChanges();
    EXPECT_FALSE(MacUUDisplayUtilities::SetMainDisplay({700, 1000}, 32));
    // The size exists but only in 32 bits, so the depth alone makes this request fail.
    EXPECT_FALSE(MacUUDisplayUtilities::SetMainDisplay({768, 1024}, 16));
    EXPECT_EQ(0, mDisplay.GetSwitchCount());
    EXPECT_FALSE(MacUUDisplayUtilities::HasRestoreInfo());
    EXPECT_FALSE(CGDisplayIsCaptured(CGMainDisplayID()));
}

TEST_F(MacUUDisplayUtilitiesTest, SwitchToTheModeInUseSucceeds) {
    MacUUDisplayUtilities::BeginResolutionChanges();
    // The size and depth already in use count as success, and the display is not captured for it.
    EXPECT_TRUE(MacUUDisplayUtilities::SetMainDisplay({900, 1440}, 32));
    EXPECT_EQ((CGDisplayMode{1440, 900, 32}), Mode());
    EXPECT_FALSE(CGDisplayIsCaptured(CGMainDisplayID()));
}

TEST_F(MacUUDisplayUtilitiesTest, TwoSwitchesRestoreTheModeFromBeforeTheFirstOnce) {
    MacUUDisplayUtilities::BeginResolutionChanges();
    ASSERT_TRUE(MacUUDisplayUtilities::SetMainDisplay({768, 1024}, 32));
    ASSERT_TRUE(MacUUDisplayUtilities::SetMainDisplay({600, 800}, 32));
    EXPECT_EQ((CGDisplayMode{800, 600, 32}), Mode());
    MacUUDisplayUtilities::RestoreMainDisplay();
    EXPECT_EQ((CGDisplayMode{1440, 900, 32}), Mode());
    // The count is taken after the first restore. An equal count afterwards shows that the restore
    // was used up and the second call did not switch again.
    int32_t switches = mDisplay.GetSwitchCount();
    MacUUDisplayUtilities::RestoreMainDisplay();
    EXPECT_EQ(switches, mDisplay.GetSwitchCount());
}

TEST_F(MacUUDisplayUtilitiesTest, EndLeavesTheDisplaySwitchedAndTheRestorePending) {
    MacUUDisplayUtilities::BeginResolutionChanges();
    ASSERT_TRUE(MacUUDisplayUtilities::SetMainDisplay({768, 1024}, 32));
    MacUUDisplayUtilities::EndResolutionChanges();
    EXPECT_EQ((CGDisplayMode{1024, 768, 32}), Mode());
    // The saved mode outlasts End, so the caller can still go back to it later.
    EXPECT_TRUE(MacUUDisplayUtilities::HasRestoreInfo());
    EXPECT_EQ(MacUUDisplayUtilities::cNotBegun, MacUUDisplayUtilities::GetInterfaceStatus());
}

TEST_F(MacUUDisplayUtilitiesTest, BeginForgetsAPendingRestore) {
    MacUUDisplayUtilities::BeginResolutionChanges();
    ASSERT_TRUE(MacUUDisplayUtilities::SetMainDisplay({768, 1024}, 32));
    // The second Begin drops the saved 1440 by 900 mode without switching, so the restore below
    // finds nothing to do and the display stays at 1024 by 768.
    MacUUDisplayUtilities::BeginResolutionChanges();
    MacUUDisplayUtilities::RestoreMainDisplay();
    EXPECT_EQ((CGDisplayMode{1024, 768, 32}), Mode());
}

TEST_F(MacUUDisplayUtilitiesTest, RefusedSwitchFailsAndLeavesNothingPending) {
    mDisplay.SetRefuseSwitches(true);
    MacUUDisplayUtilities::BeginResolutionChanges();
    // The mode is offered and matches exactly, so the refusal by the display is what fails here.
    // The capture and the restore information must not be left behind.
    EXPECT_FALSE(MacUUDisplayUtilities::SetMainDisplay({768, 1024}, 32));
    EXPECT_FALSE(MacUUDisplayUtilities::HasRestoreInfo());
    EXPECT_FALSE(CGDisplayIsCaptured(CGMainDisplayID()));
}

TEST_F(MacUUDisplayUtilitiesTest, WithoutADisplayNothingIsAvailable) {
    mDisplay.SetPresent(false);
    MacUUDisplayUtilities::BeginResolutionChanges();
    EXPECT_EQ(MacUUDisplayUtilities::cNoInterface, MacUUDisplayUtilities::GetInterfaceStatus());
    // This is the fake's starting mode, which succeeds when a display is present.
    EXPECT_FALSE(MacUUDisplayUtilities::SetMainDisplay({900, 1440}, 32));
}

TEST_F(MacUUDisplayUtilitiesTest, BoundsAreTheMainFrameAsABox) {
    // Top and left come from the frame's y and x, bottom and right add the height and width: a
    // frame at 100, 20 of 1920 by 1080 gives bottom 20 + 1080 = 1100 and right 100 + 1920 = 2020.
    // Coordinates are 16 bits wide, so a right edge of 40000 wraps to -25536.
    struct Case {
        CGDisplayFrame frame;
        UUBoxBase<> box;
    } cases[] = {
        {{0, 0, 1440, 900}, {0, 0, 900, 1440}},
        {{100, 20, 1920, 1080}, {20, 100, 1100, 2020}},
        {{0, 0, 40000, 900}, {0, 0, 900, int16_t(40000 - 65536)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        FakeDisplayBackend display(c.frame, 32);
        // Replaces the fixture's display for this pass only.
        ScopedDisplayBackend scope(&display);
        UUBoxBase<> box = MacUUDisplayUtilities::GetMainDisplayBounds();
        EXPECT_EQ(c.box.top, box.top);
        EXPECT_EQ(c.box.left, box.left);
        EXPECT_EQ(c.box.bottom, box.bottom);
        EXPECT_EQ(c.box.right, box.right);
    }
}

} // namespace
