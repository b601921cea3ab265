// Windows and controls over the recording window system: mouse routing, control order,
// focus walks, invalidation of fake controls, the close box and the shared scratch regions.
#include "MFWindow.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MFApplication.h"
#include "MFControl.h"
#include "MMRegion.h"
#include "ShellFixture.h"

namespace {

class WindowTest : public ShellTest {
protected:
    // Sends the activate event straight to the application instead of waiting for the window
    // system. The message carries the window, and activeFlag makes it an activation; without that
    // flag the same event deactivates.
    void Activate(MFWindow& window) {
        mApp.ProcessEvent(MakeEvent(activateEvt, {0, 0}, activeFlag, uintptr_t(window.mWindowRef)));
    }
    Rect InvalidOf(MFWindow& window) {
        Rect box;
        GetWindowInvalidBox(window.mWindowRef, &box);
        return box;
    }
    // BeginUpdate empties the window's update region, so whatever InvalidOf reports afterwards was
    // invalidated after this call.
    void Validate(MFWindow& window) { BeginUpdate(window.mWindowRef); }

    MFApplication mApp{nullptr, -1};
};

TEST_F(WindowTest, ClickInAnInactiveWindowBringsItForwardAndReachesNoControl) {
    // The style takes top, left, bottom, right on the desktop. The two windows lie side by side,
    // so the click at 50,50 can only hit the back one.
    LoggingWindow back(StyleAt(10, 10, 110, 110), &mLog, "back");
    LoggingWindow front(StyleAt(10, 200, 110, 300), &mLog, "front");
    new LoggingControl(&back, UUBoxBase<>(0, 0, 100, 100), &mLog, "control");
    Activate(front);
    mLog.clear();

    // The window itself logs the click, but its control must not: this click is used up by
    // bringing the window forward.
    mApp.ProcessEvent(MakeEvent(mouseDown, {50, 50}));
    EXPECT_EQ(std::vector<std::string>{"back mouse down"}, mLog);
    EXPECT_EQ(back.mWindowRef, FrontWindow());
    // The recording system answers the selection with the activate events.
    mApp.ProcessOneEvent(everyEvent);
    // One turn handles one event, so the loop is turned twice before the window is expected to be
    // active.
    mApp.ProcessOneEvent(everyEvent);
    EXPECT_TRUE(back.IsActive());
    mLog.clear();
    // The same desktop point now reaches the control in window coordinates: 50 less the window's
    // origin of 10 gives 40,40.
    mApp.ProcessEvent(MakeEvent(mouseDown, {50, 50}));
    EXPECT_EQ((std::vector<std::string>{"back mouse down", "control mouse down 40,40"}), mLog);
}

TEST_F(WindowTest, FrontControlTakesTheMouseUntilTheBackOneComesToFront) {
    LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    // The control added first lies in front. The boxes overlap from 20 to 50, so the press at
    // 30,30 is inside both and the order alone decides.
    LoggingControl* first = new LoggingControl(&window, UUBoxBase<>(0, 0, 50, 50), &mLog, "first");
    LoggingControl* second =
        new LoggingControl(&window, UUBoxBase<>(20, 20, 70, 70), &mLog, "second");
    Activate(window);
    mLog.clear();

    window.ProcessMouseDownEvent(MakeEvent(mouseDown, {30, 30}));
    EXPECT_EQ(first, window.GetMouseControl());
    second->BringToFront();
    window.ProcessMouseDownEvent(MakeEvent(mouseDown, {30, 30}));
    EXPECT_EQ(second, window.GetMouseControl());
    window.ProcessMouseDownEvent(MakeEvent(mouseDown, {50, 50})); // bottom-right is outside first
    EXPECT_EQ(second, window.GetMouseControl());
    // Outside both boxes: the press clears the mouse control instead of leaving the previous one
    // in place.
    window.ProcessMouseDownEvent(MakeEvent(mouseDown, {90, 90}));
    EXPECT_EQ(nullptr, window.GetMouseControl());
}

TEST_F(WindowTest, TabWalksTheFocusableControls) {
    // The vector gives one control per entry, in the order they are added; start and expected are
    // indexes into it.
    struct Case {
        const char* name;
        std::vector<bool> focusable;
        int start; // -1: no focus
        bool shift;
        int expected; // -1: none
    };
    // In the wrapping case, focus starts on index 2 of {true, false, true}. One step forward runs
    // off the end, and index 0 is the next that takes focus. Going backward from index 0 of {true,
    // true, false} passes over index 2 and stops at 1.
    const Case cases[] = {
        {"one focusable control keeps the focus", {false, true, false}, 1, false, 1},
        {"none clears the focus", {false, false}, 0, false, -1},
        {"forward wraps to the first", {true, false, true}, 2, false, 0},
        {"shift walks backward", {true, true, true}, 1, true, 0},
        {"shift wraps to the last", {true, true, false}, 0, true, 1},
        {"without focus forward takes the first", {false, true, true}, -1, false, 1},
        {"without focus backward takes the last", {true, true, false}, -1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so neither controls nor focus carry over from the one
        // before.
        LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
        std::vector<MFControl*> controls;
        for (bool focusable : c.focusable)
            controls.push_back(
                new LoggingControl(&window, UUBoxBase<>(0, 0, 10, 10), &mLog, "c", focusable));
        window.SetFocus(c.start < 0 ? nullptr : controls[std::size_t(c.start)]);
        // Character 9 is Tab. btnState is set while the mouse button is up, so it is the normal
        // state of a key event; only shiftKey changes the direction.
        window.ProcessKeyDownEvent(KeyEvent(9, uint16_t(btnState | (c.shift ? shiftKey : 0))));
        EXPECT_EQ(c.expected < 0 ? nullptr : controls[std::size_t(c.expected)], window.GetFocus());
    }
}

TEST_F(WindowTest, LongCountsGoRoundAgain) {
    LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    MFControl* a = new LoggingControl(&window, UUBoxBase<>(0, 0, 10, 10), &mLog, "a", true);
    MFControl* b = new LoggingControl(&window, UUBoxBase<>(0, 0, 10, 10), &mLog, "b", true);
    // With no focus the first step lands on a, so four steps go a, b, a, b.
    EXPECT_EQ(b, window.GetNextFocusableControl(nullptr, 4));
    EXPECT_EQ(a, window.GetNextFocusableControl(a, 2));
    // A negative count walks backward: from a the three steps go b, a, b.
    EXPECT_EQ(b, window.GetNextFocusableControl(a, -3));
}

// The window remembers its focus control in either state, but the control counts as focused only
// while the window is active. Activation hands the focus over and deactivation takes it back,
// while GetFocus stays the same.
TEST_F(WindowTest, FocusIsGainedOnlyWhileTheWindowIsActive) {
    LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    LoggingControl* control =
        new LoggingControl(&window, UUBoxBase<>(0, 0, 10, 10), &mLog, "c", true);
    window.SetFocus(control);
    EXPECT_FALSE(control->HasFocus());
    Activate(window);
    EXPECT_TRUE(control->HasFocus());
    // No activeFlag here, which makes this the deactivation.
    mApp.ProcessEvent(MakeEvent(activateEvt, {0, 0}, btnState, uintptr_t(window.mWindowRef)));
    EXPECT_FALSE(control->HasFocus());
    EXPECT_EQ(control, window.GetFocus());
}

TEST_F(WindowTest, HidingAFakeControlRepaintsItsOldArea) {
    LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    LoggingControl* control = new LoggingControl(&window, UUBoxBase<>(10, 20, 30, 40), &mLog, "c");
    // A newly shown window is invalid as a whole. Without this the invalid box would cover the
    // full content and hide what the control itself adds.
    Validate(window);
    control->SetVisibility(MFWindow::cHidden);
    Rect box = InvalidOf(window);
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}),
              (std::vector<int>{box.top, box.left, box.bottom, box.right}));

    Validate(window);
    // Moving a visible control would have to repaint; this one is hidden, so the box must stay
    // empty.
    control->SetBounds(UUBoxBase<>(50, 50, 60, 60));
    box = InvalidOf(window);
    EXPECT_TRUE(box.bottom <= box.top) << "a hidden control invalidates nothing";
}

TEST_F(WindowTest, UpdateDrawsTheControlsFromBackToFront) {
    LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    // Added first means in front, so this control draws last, over the one added after it. The
    // third lies outside the 100 by 100 content and is not drawn at all.
    new LoggingControl(&window, UUBoxBase<>(0, 0, 10, 10), &mLog, "front");
    new LoggingControl(&window, UUBoxBase<>(0, 0, 10, 10), &mLog, "back");
    new LoggingControl(&window, UUBoxBase<>(200, 200, 210, 210), &mLog, "outside");
    mLog.clear();
    mApp.ProcessOneEvent(everyEvent); // the window was invalid since it was shown
    EXPECT_EQ((std::vector<std::string>{"back draw", "front draw"}), mLog);
    mLog.clear();
    mApp.ProcessOneEvent(everyEvent);
    EXPECT_TRUE(mLog.empty()) << "the update validated the window";
}

TEST_F(WindowTest, DesktopCloseReachesTheCloseBoxAndDestroysTheWindow) {
    // On the heap because the close destroys it. The pointer is dead after the event is handled,
    // so the checks look only at the application.
    MFWindow* window = new LoggingWindow(StyleAt(0, 0, 100, 100), &mLog, "w");
    Activate(*window);
    PostCloseRequest(window->mWindowRef);
    mApp.ProcessOneEvent(everyEvent);
    EXPECT_EQ(0, mApp.mWindows.GetCount());
    EXPECT_EQ(nullptr, mApp.mFocusWindow);
}

// The desktop's close is a close whether the window is active or not; only a click in
// the content of an inactive window merely brings it forward.
TEST_F(WindowTest, ACloseOfAnInactiveWindowClosesIt) {
    MFWindow* front = new LoggingWindow(StyleAt(0, 0, 100, 100), &mLog, "front");
    MFWindow* back = new LoggingWindow(StyleAt(0, 200, 100, 300), &mLog, "back");
    Activate(*front);
    ASSERT_FALSE(back->IsActive());
    PostCloseRequest(back->mWindowRef);
    mApp.ProcessOneEvent(everyEvent);
    ASSERT_EQ(1, mApp.mWindows.GetCount()) << "the inactive window was closed";
    EXPECT_EQ(front, mApp.mWindows.Front());
    EXPECT_EQ(front, mApp.mFocusWindow);
    EXPECT_EQ(front->mWindowRef, FrontWindow()) << "the close did not bring anything forward";
    // Only the closed window was destroyed by the application; this one survived and has to be
    // finalized and deleted here.
    front->Finalize();
    delete front;
}

TEST_F(WindowTest, ClipRegionsLeaveOutTheControlsInFrontAndTheGrowIcon) {
    struct Case {
        const char* name;
        bool growIcon;
        bool coverInFront;
        bool coverVisible;
        UUBoxBase<> box;
        bool clipped;
        UUPointBase<> shown;  // a point where the control shows
        UUPointBase<> hidden; // a point where it does not, when clipped
    };
    const UUPointBase<> none(-1, -1);
    // The cover fills 20,20 to 30,30, so 25,25 is hidden and 5,5 still shows. The grow icon takes
    // the last 15 pixels, from 85 to 100, which hides 95,95. In the last case the box reaches 120
    // while the content ends at 100, so 110,110 is cut off.
    const Case cases[] = {
        {"nothing in front", false, false, true, {0, 0, 50, 50}, false, {25, 25}, none},
        {"a control in front", false, true, true, {0, 0, 50, 50}, true, {5, 5}, {25, 25}},
        {"the front control hidden", false, true, false, {0, 0, 50, 50}, false, {25, 25}, none},
        {"a control behind", false, false, true, {0, 0, 50, 50}, false, {25, 25}, none},
        {"the grow icon", true, false, true, {50, 50, 100, 100}, true, {60, 60}, {95, 95}},
        {"past the content", false, false, true, {80, 80, 120, 120}, true, {90, 90}, {110, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MFWindowStyle style = StyleAt(0, 0, 100, 100);
        style.hasGrowIcon = c.growIcon;
        LoggingWindow window(style, &mLog, "w");
        // The stage is added first and so starts in front of the cover; only BringToFront turns
        // that round.
        LoggingControl* stage =
            new LoggingControl(&window, UUBoxBase<>(0, 0, 100, 100), &mLog, "stage");
        LoggingControl* cover =
            new LoggingControl(&window, UUBoxBase<>(20, 20, 30, 30), &mLog, "cover");
        if (c.coverInFront)
            cover->BringToFront();
        if (!c.coverVisible)
            cover->SetVisibility(MFWindow::cHidden);
        MMRegion clip;
        // Both calls have to give the same answer: one builds the region, the other only tells
        // whether anything is cut away.
        EXPECT_EQ(c.clipped, window.GetControlClipRegion(stage, c.box, &clip));
        EXPECT_EQ(c.clipped, window.IsControlClipped(stage, c.box));
        // An unclipped case makes no claim about the region, so its points are not tested.
        if (!c.clipped)
            continue;
        EXPECT_TRUE(clip.Contains(c.shown));
        EXPECT_FALSE(clip.Contains(c.hidden));
    }
}

TEST_F(WindowTest, ScratchRegionsLiveWhileAnyWindowDoes) {
    // The count is compared with an earlier reading, not with zero, so the test does not depend on
    // other live windows.
    int32_t before = MFWindow::GetLiveWindowCount();
    {
        LoggingWindow window(StyleAt(0, 0, 10, 10), &mLog, "w");
        EXPECT_EQ(before + 1, MFWindow::GetLiveWindowCount());
    }
    EXPECT_EQ(before, MFWindow::GetLiveWindowCount());
}

TEST_F(WindowTest, GrowIconBoxIsTheBottomRightFifteenPixels) {
    UUBoxBase<> box = MFWindow::CalculateGrowIconBoundsForWindowBounds(UUBoxBase<>(0, 0, 100, 200));
    // Top and left are bottom and right less 15: 100 - 15 = 85 and 200 - 15 = 185.
    EXPECT_EQ(UUBoxBase<>(85, 185, 100, 200), box);
}

} // namespace
