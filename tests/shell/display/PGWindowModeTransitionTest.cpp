// Tests of the stage host's window-mode transition table: each pair's calls, in order.

#include "PGWindowModeTransition.h"

#include <string>
#include <gtest/gtest.h>

namespace {

using Mode = PGWindowModeTransition::WindowMode;

// Turns each call of the transition into one word, so that comparing a single string checks which
// calls were made, how often and in what order.
class RecordingHost : public PGWindowModeTransition::Host {
public:
    explicit RecordingHost(bool displayChanges) : mDisplayChanges(displayChanges) {}
    void HideStageWindow() override { Log("hide"); }
    void ShowStageWindow() override { Log("show"); }
    void SaveStageWindowLocation() override { Log("save"); }
    void DestroyStageWindow() override { Log("destroy"); }
    void RestoreMainDisplay() override { Log("restore"); }
    void DestroyBlankingWindow() override { Log("unblank"); }
    // The answer comes from the test case, and Run has to hand it on to
    // CreateFullScreenStageWindow, where the log shows it as full0 for true and full1 for false.
    bool CreateBlankingWindowThenChangeResolution() override {
        Log("blank");
        return mDisplayChanges;
    }
    void CreateWindowedStageWindow() override { Log("windowed"); }
    void CreateFullScreenStageWindow(bool displayChanged) override {
        Log(displayChanged ? "full0" : "full1");
    }
    std::string mLog;

private:
    // A space goes before each step but the first, so "save" and then "destroy" read "save
    // destroy", with none at the ends.
    void Log(const char* step) { mLog += mLog.empty() ? step : std::string(" ") + step; }
    bool mDisplayChanges;
};

struct TransitionCase {
    Mode from;
    Mode to;
    // Only the rows that enter full screen depend on this, since only they make the call that
    // returns it.
    bool displayChanges;
    const char* calls;
};

TEST(PGWindowModeTransitionTest, EachPairMakesItsCallsInOrder) {
    // Leaving full screen restores the display before the windowed window is made. Equal modes,
    // and pairs with cNoWindow on either side, expect no call at all.
    const TransitionCase cases[] = {
        {Mode::cWindowed, Mode::cHidden, true, "hide"},
        {Mode::cHidden, Mode::cWindowed, true, "show"},
        {Mode::cFullScreen, Mode::cHidden, true, "destroy restore unblank windowed"},
        {Mode::cFullScreen, Mode::cWindowed, true, "destroy restore windowed show unblank"},
        {Mode::cWindowed, Mode::cFullScreen, true, "save destroy blank full0 show"},
        {Mode::cHidden, Mode::cFullScreen, true, "save destroy blank full0 show"},
        {Mode::cWindowed, Mode::cFullScreen, false, "save destroy blank full1 show"},
        {Mode::cWindowed, Mode::cWindowed, true, ""},
        {Mode::cFullScreen, Mode::cFullScreen, true, ""},
        {Mode::cNoWindow, Mode::cWindowed, true, ""},
        {Mode::cNoWindow, Mode::cFullScreen, true, ""},
        {Mode::cWindowed, Mode::cNoWindow, true, ""},
        {Mode::cFullScreen, Mode::cNoWindow, true, ""},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) +
                     (c.displayChanges ? "" : " without a display change"));
        // A new host for each row keeps the calls of one pair out of the next.
        RecordingHost host(c.displayChanges);
        PGWindowModeTransition::Run(host, c.from, c.to);
        EXPECT_EQ(host.mLog, c.calls);
    }
}

} // namespace
