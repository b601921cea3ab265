// The display functions over a fake display: bounds, exact and inexact best modes, capture,
// and switches to offered and unoffered modes.
#include "DisplayManager.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Runs the display functions against a fake display of 1440 x 900 at 32 bits, and once against the
// GDK backend with no display to open. The fixture installs the fake for the length of each test,
// and the tests change what it offers, whether it refuses switches and whether it is present at
// all. Results are then read back through the same public calls that a program would use, starting
// from the id that CGMainDisplayID returns.
class DisplayManagerTest : public ::testing::Test {
protected:
    // Declared before the scope that points to it, so the backend outlives its installation.
    FakeDisplayBackend mDisplay{{0, 0, 1440, 900}, 32};
    ScopedDisplayBackend mScope{&mDisplay};
};

TEST_F(DisplayManagerTest, MainDisplayReportsTheBackendsFrameAndMode) {
    CGDirectDisplayID main = CGMainDisplayID();
    ASSERT_NE(0u, main);
    CGDisplayFrame frame = CGDisplayBounds(main);
    EXPECT_EQ(1440, frame.width);
    EXPECT_EQ(900, frame.height);
    CGDisplayMode mode{};
    ASSERT_TRUE(CGDisplayCurrentMode(main, &mode));
    EXPECT_EQ((CGDisplayMode{1440, 900, 32}), mode);
    // An id next to the main one belongs to no display and gets no mode.
    EXPECT_FALSE(CGDisplayCurrentMode(main + 1, &mode));
}

TEST_F(DisplayManagerTest, BestModeIsExactOnlyForAnOfferedMode) {
    // The fake now offers two modes: its own 1440 x 900 x 32 and this one.
    mDisplay.AddMode({1024, 768, 32});
    struct Case {
        CGDisplayMode wanted;
        bool exact;
    } cases[] = {
        {{1440, 900, 32}, true},   {{1024, 768, 32}, true},  {{1024, 768, 16}, false},
        {{1280, 1024, 32}, false}, {{1440, 901, 32}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.wanted.width << "x" << c.wanted.height << "x" << c.wanted.bitsPerPixel);
        CGDisplayMode mode{};
        // Starts true, so a call that left it untouched would fail the inexact cases.
        bool exact = true;
        ASSERT_TRUE(CGDisplayBestModeForParameters(CGMainDisplayID(), c.wanted.bitsPerPixel,
                                                   c.wanted.width, c.wanted.height, &mode, &exact));
        EXPECT_EQ(c.exact, exact);
        // Without an exact match the answer is the display's current mode, not the nearest one:
        // 1024 x 768 x 16 yields 1440 x 900 x 32 although 1024 x 768 x 32 is offered.
        EXPECT_EQ(c.exact ? c.wanted : (CGDisplayMode{1440, 900, 32}), mode);
    }
}

TEST_F(DisplayManagerTest, SwitchToAnUnofferedModeFailsAndChangesNothing) {
    CGDirectDisplayID main = CGMainDisplayID();
    EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySwitchToMode(main, {800, 600, 32}));
    // The mode is rejected before the backend is asked to switch.
    EXPECT_EQ(0, mDisplay.GetSwitchCount());
    EXPECT_EQ(kCGErrorSuccess, CGDisplaySwitchToMode(main, {1440, 900, 32}));
    mDisplay.SetRefuseSwitches(true);
    // The same mode that just succeeded now gives a different error from the unoffered one: the
    // request was valid, but the backend turned it down.
    EXPECT_EQ(kCGErrorFailure, CGDisplaySwitchToMode(main, {1440, 900, 32}));
}

TEST_F(DisplayManagerTest, CaptureLastsUntilRelease) {
    CGDirectDisplayID main = CGMainDisplayID();
    EXPECT_FALSE(CGDisplayIsCaptured(main));
    // A release needs a capture before it.
    EXPECT_EQ(kCGErrorIllegalArgument, CGDisplayRelease(main));
    ASSERT_EQ(kCGErrorSuccess, CGDisplayCapture(main));
    EXPECT_TRUE(CGDisplayIsCaptured(main));
    EXPECT_EQ(kCGErrorSuccess, CGDisplayRelease(main));
    EXPECT_FALSE(CGDisplayIsCaptured(main));
}

TEST_F(DisplayManagerTest, NoDisplayHasNoIdAndRefusesEverything) {
    mDisplay.SetPresent(false);
    EXPECT_EQ(0u, CGMainDisplayID());
    // With no main display there is no id to ask for, so the test passes 1 to show that a made-up
    // id is refused too.
    CGDisplayFrame frame = CGDisplayBounds(1);
    EXPECT_EQ(0, frame.width);
    CGDisplayMode mode{};
    bool exact = false;
    EXPECT_FALSE(CGDisplayBestModeForParameters(1, 32, 1440, 900, &mode, &exact));
    EXPECT_NE(kCGErrorSuccess, CGDisplayCapture(1));
    EXPECT_NE(kCGErrorSuccess, CGDisplaySwitchToMode(1, {1440, 900, 32}));
}

} // namespace

namespace {

// The GDK backend on a machine without a display: the values of a 1920 x 1080 x 32 display.
// Nothing else in this suite opens GDK, so with the display variables gone it cannot open one.
TEST(GdkDisplayBackendTest, WithoutADisplayAnswersAsAFullHDDisplay) {
    // The variables must be gone before the first display call below, which would otherwise find a
    // real screen.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Leaves no fake installed, so the calls reach the GDK backend.
    SetDisplayBackend(nullptr);
    CGDirectDisplayID main = CGMainDisplayID();
    ASSERT_NE(0u, main);
    CGDisplayFrame frame = CGDisplayBounds(main);
    EXPECT_EQ(0, frame.x);
    EXPECT_EQ(0, frame.y);
    EXPECT_EQ(1920, frame.width);
    EXPECT_EQ(1080, frame.height);
    CGDisplayMode mode{};
    ASSERT_TRUE(CGDisplayCurrentMode(main, &mode));
    EXPECT_EQ((CGDisplayMode{1920, 1080, 32}), mode);
    // The reported mode is the only one tried here that is accepted; the smaller one below counts
    // as not offered.
    EXPECT_EQ(kCGErrorSuccess, CGDisplaySwitchToMode(main, mode));
    EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySwitchToMode(main, {1024, 768, 32}));
}

} // namespace
