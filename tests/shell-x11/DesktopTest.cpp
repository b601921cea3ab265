// The GTK desktop under a virtual X server: a window from a 'WIND' resource receives real X
// input (xdotool) as Mac event records, the window manager's close reaches the close box,
// and an idle event loop leaves the processor alone.
#include "EventManagerGtk.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventManager.h"
#include "MFApplication.h"
#include "MFWindow.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "WindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const cWindows = R"({"resources": [
  {"type": "WIND", "id": 128, "window": {"bounds": [100, 150, 300, 450], "procID": 0,
     "visible": true, "title": "Shell input"}},
  {"type": "WIND", "id": 129, "window": {"bounds": [120, 500, 320, 800], "procID": 4,
     "visible": true, "title": "Shell close"}}]})";

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

int RunCommand(const std::string& command) {
    return std::system(command.c_str());
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_TRUE(StartDesktop());
        mFile = FSOpenResFile(mFolder.Build("windows.rsrc", cWindows).c_str(), 0);
        ASSERT_GT(mFile, 0);
    }
    void TearDown() override {
        if (mFile > 0)
            CloseResFile(mFile);
        StopDesktop();
    }

    // Fetches events for at most the time, handing each to the visitor, until it says done.
    void Pump(int milliseconds, const std::function<bool(const EventRecord&)>& visit) {
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end) {
            EventRecord event;
            if (WaitNextEvent(everyEvent, &event, 0, nullptr) && visit(event))
                return;
        }
    }

    ResourceFixtureFolder mFolder;
    int16_t mFile = -1;
};

// A pattern of stripes, so that a screenshot shows our pixels in the window.
void PaintStripes(WindowRef window) {
    int32_t rowBytes = 0;
    uint32_t* pixels = GetWindowPixels(window, &rowBytes);
    Rect bounds;
    GetWindowPortBounds(window, &bounds);
    for (int v = 0; v < bounds.bottom; ++v)
        for (int h = 0; h < bounds.right; ++h)
            pixels[v * (rowBytes / 4) + h] = ((h / 20) % 2) ? 0x002060C0 : 0x00F0C020;
}

struct ExpectedEvent {
    const char* name;
    EventKind what;
    uint8_t character;
    uint8_t keyCode;
    uint16_t modifiers; // of cmdKey, optionKey, shiftKey
};

TEST_F(DesktopTest, RealClicksAndKeysArriveAsMacEventRecords) {
    WindowRef window = GetNewCWindow(128, nullptr, FrontOfAllWindows());
    ASSERT_NE(nullptr, window);
    SelectWindow(window);
    bool updated = false;
    Pump(3000, [&](const EventRecord& e) {
        if (e.what == updateEvt && e.message == uintptr_t(window)) {
            BeginUpdate(window);
            PaintStripes(window);
            EndUpdate(window);
            updated = true;
        }
        return updated && e.what == activateEvt && (e.modifiers & activeFlag);
    });
    ASSERT_TRUE(updated);
    Pump(300, [](const EventRecord&) { return false; });
    Rect bounds;
    GetWindowContentBounds(window, &bounds);
    EXPECT_EQ(100, bounds.top);
    EXPECT_EQ(150, bounds.left);
    if (const char* shot = std::getenv("VISTREL_SCREENSHOT"))
        RunCommand(std::string("import -window root '") + shot + "'");

    ASSERT_EQ(0,
              RunCommand("xdotool mousemove 200 140 click 1 key ctrl+c alt+x Return shift+Tab F5"));
    const ExpectedEvent expected[] = {
        {"ctrl+c", keyDown, 'c', 0x08, cmdKey}, {"alt+x", keyDown, 'x', 0x07, optionKey},
        {"Return", keyDown, 13, 0x24, 0},       {"shift+Tab", keyDown, 9, 0x30, shiftKey},
        {"F5", keyDown, 16, 0x60, 0},
    };
    std::vector<EventRecord> keys;
    std::vector<EventRecord> clicks;
    Pump(3000, [&](const EventRecord& e) {
        if (e.what == keyDown)
            keys.push_back(e);
        if (e.what == mouseDown || e.what == mouseUp)
            clicks.push_back(e);
        return keys.size() == std::size(expected);
    });
    ASSERT_EQ(2u, clicks.size());
    EXPECT_EQ(mouseDown, clicks[0].what);
    EXPECT_EQ(140, clicks[0].where.v);
    EXPECT_EQ(200, clicks[0].where.h);
    EXPECT_EQ(0, clicks[0].modifiers & btnState) << "the button is down";
    EXPECT_EQ(mouseUp, clicks[1].what);
    ASSERT_EQ(std::size(expected), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].character, keys[i].message & charCodeMask);
        EXPECT_EQ(expected[i].keyCode, (keys[i].message & keyCodeMask) >> 8);
        EXPECT_EQ(expected[i].modifiers, keys[i].modifiers & (cmdKey | optionKey | shiftKey));
    }
    DisposeWindow(window);
}

TEST_F(DesktopTest, WindowManagersCloseReachesTheCloseBox) {
    MFApplication app(nullptr, -1);
    ASSERT_TRUE(app.StartUpGlobalResources());
    MFWindowStyle style;
    style.fromResource = true;
    style.resourceID = 129;
    MFWindow* window = new MFWindow(style);
    SelectWindow(window->mWindowRef);
    Clock::time_point end = Clock::now() + std::chrono::seconds(3);
    while (!window->IsActive() && Clock::now() < end)
        app.ProcessOneEvent(everyEvent);
    ASSERT_TRUE(window->IsActive());

    std::string id = Output("xdotool search --name '^Shell close$'");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_CLOSE_WINDOW + "' " + id));
    end = Clock::now() + std::chrono::seconds(3);
    while (app.mWindows.GetCount() > 0 && Clock::now() < end)
        app.ProcessOneEvent(everyEvent);
    EXPECT_EQ(0, app.mWindows.GetCount()) << "the close box destroyed the window";
    app.ShutDownGlobalResources();
}

// Processor time of a loop for the time, in seconds.
double CpuSecondsOf(int seconds, const std::function<void()>& turn) {
    std::clock_t before = std::clock();
    Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end)
        turn();
    return double(std::clock() - before) / CLOCKS_PER_SEC;
}

// What the desktop adds to an idle turn is measured against the same loop over the layer's
// idle source, whose waits are bare 1 ms sleeps: the machine's own cost of waking a thousand
// times a second, and the sanitizers' cost of the loop's code, can by themselves pass 2 % on
// a loaded virtual machine.
TEST_F(DesktopTest, IdleEventLoopUsesUnderTwoPercentOfACore) {
    constexpr int cSeconds = 5;
    constexpr double cMostShare = 0.02;
    MFApplication app(nullptr, -1);
    MFWindowStyle style;
    style.fromResource = true;
    style.resourceID = 128;
    MFWindow* window = new MFWindow(style);
    RunCommand("xdotool mousemove 300 200");
    Clock::time_point settle = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < settle)
        app.ProcessOneEvent(everyEvent);

    int64_t turns = 0;
    double loop = CpuSecondsOf(cSeconds, [&] {
        app.ProcessOneEvent(everyEvent);
        ++turns;
    });
    EventSource* desktop = SetEventSource(nullptr);
    double floor = CpuSecondsOf(cSeconds, [&] { app.ProcessOneEvent(everyEvent); });
    SetEventSource(desktop);
    EXPECT_LT(loop - floor, cMostShare * cSeconds)
        << "loop " << loop << " s, over bare waits " << floor << " s, " << turns << " turns";
    EXPECT_LT(loop, 0.25 * cSeconds) << "the loop spins";
    EXPECT_GT(turns, 1000) << "the loop kept turning";
    window->Finalize();
    delete window;
}

} // namespace
