// The GTK desktop under a virtual X server, with a window manager or without one: a window
// from a 'WIND' resource sits at its content bounds and receives real X input (xdotool) as Mac
// event records, Mac Roman keys and titles included, the pointer leaving a window is seen,
// the window manager's close reaches the close box of an active or inactive window, and an
// idle event loop leaves the processor alone, waking about 60 times a second, or sleeping
// until its next due work while none must run at every turn, woken at once by input and by
// other threads.
#include "EventManagerGtk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EventManager.h"
#include "MFApplication.h"
#include "MFWindow.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "ShellCommand.h"
#include "WindowManager.h"

namespace {

using test_support::Output;
using test_support::RunCommand;

using Clock = std::chrono::steady_clock;

const char* const cWindows = R"({"resources": [
  {"type": "WIND", "id": 128, "window": {"bounds": [100, 150, 300, 450], "procID": 0,
     "visible": true, "title": "Shell input"}},
  {"type": "WIND", "id": 129, "window": {"bounds": [120, 500, 320, 800], "procID": 4,
     "visible": true, "title": "Shell close"}},
  {"type": "WIND", "id": 130, "window": {"bounds": [400, 150, 500, 450], "procID": 4,
     "visible": true, "title": "Shell other"}}]})";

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

    // A window of the resource, shown, drawn and active.
    WindowRef ActiveWindowFromResource(int16_t id) {
        WindowRef window = GetNewCWindow(id, nullptr, FrontOfAllWindows());
        if (!window)
            return nullptr;
        SelectWindow(window);
        bool active = false;
        Pump(3000, [&](const EventRecord& e) {
            if (e.what == updateEvt && e.message == uintptr_t(window)) {
                BeginUpdate(window);
                EndUpdate(window);
            }
            active = e.what == activateEvt && e.message == uintptr_t(window) &&
                     (e.modifiers & activeFlag);
            return active;
        });
        return active ? window : nullptr;
    }

    // The next key pressed or held down, within five seconds; a null event if none came.
    EventRecord NextKey() {
        EventRecord key{};
        Pump(5000, [&](const EventRecord& e) {
            if (e.what == keyDown || e.what == autoKey)
                key = e;
            return key.what != nullEvent;
        });
        return key;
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
    // A window manager may still be moving the window to its place on a busy machine: the
    // click waits until the window is settled there.
    Pump(1000, [](const EventRecord&) { return false; });
    Rect bounds;
    GetWindowContentBounds(window, &bounds);
    EXPECT_EQ(100, bounds.top);
    EXPECT_EQ(150, bounds.left);
    if (const char* shot = std::getenv("VISTREL_SCREENSHOT"))
        RunCommand(std::string("import -window root '") + shot + "'");

    ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_MAP_KEYS +
                            "' eacute adiaeresis ssharp EuroSign"));
    Pump(300, [](const EventRecord&) { return false; }); // GTK learns the new keyboard map
    // The click first, then the keys.
    std::vector<EventRecord> clicks;
    ASSERT_EQ(0, RunCommand("xdotool mousemove 200 140 sleep 0.3 click 1"));
    Pump(5000, [&](const EventRecord& e) {
        if (e.what == mouseDown || e.what == mouseUp)
            clicks.push_back(e);
        return clicks.size() == 2;
    });
    ASSERT_EQ(0, RunCommand("xdotool key ctrl+c alt+x Return shift+Tab F5 eacute adiaeresis "
                            "ssharp EuroSign"));
    // Beyond ASCII, characters arrive as their Mac Roman bytes, with no ANSI key code.
    const ExpectedEvent expected[] = {
        {"ctrl+c", keyDown, 'c', 0x08, cmdKey}, {"alt+x", keyDown, 'x', 0x07, optionKey},
        {"Return", keyDown, 13, 0x24, 0},       {"shift+Tab", keyDown, 9, 0x30, shiftKey},
        {"F5", keyDown, 16, 0x60, 0},           {"eacute", keyDown, 0x8E, 0xFF, 0},
        {"adiaeresis", keyDown, 0x8A, 0xFF, 0}, {"ssharp", keyDown, 0xA7, 0xFF, 0},
        {"EuroSign", keyDown, 0xDB, 0xFF, 0},
    };
    std::vector<EventRecord> keys;
    Pump(3000, [&](const EventRecord& e) {
        if (e.what == keyDown)
            keys.push_back(e);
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

// A box closes on a key's press, and its release goes to the desktop outside the program:
// the next press of that key, in another window, is a key pressed, not one held down.
TEST_F(DesktopTest, AKeyReleasedOutsideTheProgramIsPressedAnewNextTime) {
    WindowRef closing = ActiveWindowFromResource(128);
    ASSERT_NE(nullptr, closing);
    ASSERT_EQ(0, RunCommand("xdotool mousemove 300 200 keydown Escape"));
    ASSERT_EQ(keyDown, NextKey().what) << "the first press";
    DisposeWindow(closing);
    ASSERT_EQ(0, RunCommand("xdotool mousemove 1200 1000 sleep 0.3 keyup Escape"));
    Pump(300, [](const EventRecord&) { return false; });

    WindowRef next = ActiveWindowFromResource(130);
    ASSERT_NE(nullptr, next);
    ASSERT_EQ(0, RunCommand("xdotool mousemove 300 450 key Escape"));
    EventRecord again = NextKey();
    EXPECT_EQ(keyDown, again.what) << "the press after the release outside";
    EXPECT_EQ(27u, again.message & charCodeMask);
    DisposeWindow(next);
}

// Key symbols as the desktop delivers them: Mac Roman's characters as their bytes, others not
// at all.
TEST(DesktopKeyTest, KeySymbolsBecomeMacKeysAndRomanCharacters) {
    struct Case {
        const char* name;
        uint32_t symbol;
        bool delivered;
        uint8_t character;
        uint8_t keyCode;
    };
    const Case cases[] = {
        {"a", 'a', true, 'a', 0x00},           {"tilde", '~', true, '~', 0xFF},
        {"Return", 0xFF0D, true, 13, 0x24},    {"keypad 7", 0xFFB7, true, '7', 0x1A},
        {"eacute", 0x00E9, true, 0x8E, 0xFF},  {"Adiaeresis", 0x00C4, true, 0x80, 0xFF},
        {"ssharp", 0x00DF, true, 0xA7, 0xFF},  {"EuroSign", 0x20AC, true, 0xDB, 0xFF},
        {"notsign", 0x00AC, true, 0xC2, 0xFF}, {"Cyrillic_a", 0x06C1, false, 0, 0},
        {"Shift_L", 0xFFE1, false, 0, 0},      {"yen", 0x0000A5, true, 0xB4, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t keyCode = 0, character = 0;
        EXPECT_EQ(c.delivered, MacKeyForKeySymbol(c.symbol, &keyCode, &character));
        if (!c.delivered)
            continue;
        EXPECT_EQ(c.character, character);
        EXPECT_EQ(c.keyCode, keyCode);
    }
}

// A title in Mac Roman reaches the window manager as UTF-8.
TEST_F(DesktopTest, TitlesReachTheDesktopAsUTF8) {
    const std::string roman = "Caf\x8E \xDB ma\xA7"
                              "e"; // Café € maße in Mac Roman
    Str255 title;
    title[0] = uint8_t(roman.size());
    std::copy(roman.begin(), roman.end(), title + 1);
    Rect bounds{100, 150, 200, 350};
    WindowRef window = NewCWindow(nullptr, &bounds, title, true, 0, FrontOfAllWindows(), true, 0);
    ASSERT_NE(nullptr, window);
    Pump(500, [](const EventRecord&) { return false; });
    std::string id = Output("xdotool search --name '^Caf' | tail -1");
    ASSERT_FALSE(id.empty());
    std::string name = Output("xprop -id " + id + " _NET_WM_NAME");
    EXPECT_NE(std::string::npos, name.find("\"Caf\xC3\xA9 \xE2\x82\xAC ma\xC3\x9F"
                                           "e\""))
        << name;
    DisposeWindow(window);
}

MFWindow* WindowFromResource(int16_t id) {
    MFWindowStyle style;
    style.fromResource = true;
    style.resourceID = id;
    return new MFWindow(style);
}

void TurnUntil(MFApplication& app, int milliseconds, const std::function<bool()>& done) {
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && Clock::now() < end)
        app.ProcessOneEvent(everyEvent);
}

bool HasWindowManager() {
    return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

// Under a window manager, the window definition decides whether the window has a frame,
// placed by its content all the same; a plain box that covers no whole screen is not full
// screen. (The close-box flag reaches the window manager as GTK's deletable hint, which
// openbox does not follow, so no close button is checked here.)
TEST_F(DesktopTest, TheWindowDefinitionDecidesTheFrame) {
    if (!HasWindowManager())
        GTEST_SKIP() << "frames are the window manager's";
    struct Case {
        const char* title;
        int16_t procID;
        bool framed;
    };
    const Case cases[] = {
        {"Shell document", 0, true},
        {"Shell no grow box", 4, true},
        {"Shell plain box", 2, false},
        {"Shell dialog box", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Str255 title;
        title[0] = uint8_t(std::strlen(c.title));
        std::memcpy(title + 1, c.title, title[0]);
        Rect bounds{200, 200, 300, 400};
        WindowRef window =
            NewCWindow(nullptr, &bounds, title, true, c.procID, FrontOfAllWindows(), true, 0);
        ASSERT_NE(nullptr, window);
        Pump(800, [&](const EventRecord& e) {
            if (e.what == updateEvt) {
                BeginUpdate(window);
                EndUpdate(window);
            }
            return false;
        });
        std::string id = Output(std::string("xdotool search --name '^") + c.title + "$' | tail -1");
        ASSERT_FALSE(id.empty());
        std::string extents = Output("xprop -id " + id + " _NET_FRAME_EXTENTS");
        bool frameless = extents.find("= 0, 0, 0, 0") != std::string::npos ||
                         extents.find("not found") != std::string::npos;
        EXPECT_EQ(!c.framed, frameless) << extents;
        EXPECT_EQ(std::string::npos,
                  Output("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"))
            << "not full screen";
        std::string shown = Output("xwininfo -id " + id);
        EXPECT_NE(std::string::npos, shown.find("Absolute upper-left X:  200")) << shown;
        EXPECT_NE(std::string::npos, shown.find("Absolute upper-left Y:  200")) << shown;
        DisposeWindow(window);
    }
}

// The close reaches the close box whether the window is the active one or not.
TEST_F(DesktopTest, WindowManagersCloseReachesTheCloseBox) {
    for (bool closedIsActive : {true, false}) {
        SCOPED_TRACE(closedIsActive ? "active window" : "inactive window");
        MFApplication app(nullptr, -1);
        ASSERT_TRUE(app.StartUpGlobalResources());
        MFWindow* window = WindowFromResource(129);
        MFWindow* other = WindowFromResource(130);
        MFWindow* active = closedIsActive ? window : other;
        SelectWindow(active->mWindowRef);
        TurnUntil(app, 3000, [&] {
            return active->IsActive() && !(closedIsActive ? other : window)->IsActive();
        });
        ASSERT_TRUE(active->IsActive());

        std::string id = Output("xdotool search --name '^Shell close$' | tail -1");
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_CLOSE_WINDOW + "' " + id));
        TurnUntil(app, 3000, [&] { return app.mWindows.GetCount() == 1; });
        ASSERT_EQ(1, app.mWindows.GetCount()) << "the close box destroyed the window";
        EXPECT_EQ(other, app.mWindows.Front());
        other->Finalize();
        delete other;
        app.ShutDownGlobalResources();
    }
}

// A pointer that leaves the window for the desktop is seen there: the window is left and the
// desktop's cursor rule runs; coming back enters it again.
TEST_F(DesktopTest, ThePointerLeavingAWindowIsSeen) {
    class CrossingWindow : public MFWindow {
    public:
        using MFWindow::MFWindow;
        void OnEnteringWindow() override { mLog.push_back("enter"); }
        void OnLeavingWindow() override {
            mLog.push_back("leave");
            MFWindow::OnLeavingWindow();
        }
        std::vector<std::string> mLog;
    };
    MFApplication app(nullptr, -1);
    ASSERT_TRUE(app.StartUpGlobalResources());
    MFWindowStyle style;
    style.fromResource = true;
    style.resourceID = 128;
    CrossingWindow* window = new CrossingWindow(style);
    SelectWindow(window->mWindowRef);
    TurnUntil(app, 3000, [&] { return window->IsActive(); });
    ASSERT_TRUE(window->IsActive());
    struct Step {
        const char* name;
        int h, v;
        MFWindow* mouseWindow;
        const char* last;
    };
    const Step steps[] = {
        {"into the window", 200, 150, window, "enter"},
        {"out to the desktop", 1000, 900, nullptr, "leave"},
        {"back in", 300, 250, window, "enter"},
        {"just past the right edge", 452, 250, nullptr, "leave"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(0, RunCommand("xdotool mousemove " + std::to_string(step.h) + " " +
                                std::to_string(step.v)));
        TurnUntil(app, 2000, [&] {
            Point mouse;
            GetGlobalMouse(&mouse);
            return mouse.v == step.v && mouse.h == step.h && app.mMouseWindow == step.mouseWindow &&
                   !window->mLog.empty() && window->mLog.back() == step.last;
        });
        EXPECT_EQ(step.mouseWindow, app.mMouseWindow);
        ASSERT_FALSE(window->mLog.empty());
        EXPECT_EQ(step.last, window->mLog.back());
        Point mouse;
        GetGlobalMouse(&mouse);
        EXPECT_EQ(step.v, mouse.v);
        EXPECT_EQ(step.h, mouse.h);
    }
    window->Finalize();
    delete window;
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
    // Idle, the shortest wait stretches from 1 ms to one tick: the loop keeps turning at about
    // 60 a second, not 1000.
    EXPECT_GT(turns, 40 * cSeconds) << "the loop kept turning";
    EXPECT_LT(turns, 200 * cSeconds) << "the idle loop wakes a thousand times a second";
    window->Finalize();
    delete window;
}

// The polling loop of a program whose due work the finder gives: nothing due (UINT32_MAX),
// or the time left until gDeadline.
bool gHasDeadline = false;
Clock::time_point gDeadline;

uint32_t DueWorkOfTest() {
    if (!gHasDeadline)
        return UINT32_MAX;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(gDeadline - Clock::now());
    return left.count() > 0 ? uint32_t(left.count()) : 0;
}

class SleepingLoopTest : public DesktopTest {
protected:
    struct Turn {
        Clock::time_point end;
        EventKind what;
    };
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped())
            return;
        gHasDeadline = false;
        SetDueWorkFinder(DueWorkOfTest);
        MFWindowStyle style;
        style.fromResource = true;
        style.resourceID = 128;
        mWindow = new MFWindow(style);
        RunCommand("xdotool mousemove 300 200");
        TurnFor(1500); // shown, drawn and then quiet for over a second
    }
    void TearDown() override {
        SetDueWorkFinder(nullptr);
        if (mWindow) {
            mWindow->Finalize();
            delete mWindow;
        }
        DesktopTest::TearDown();
    }
    // Turns the loop (WaitNextEvent with a sleep of 0, updating what asks for it) for the
    // time; the end of every turn.
    std::vector<Turn> TurnFor(int milliseconds) {
        std::vector<Turn> turns;
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end) {
            EventRecord event;
            WaitNextEvent(everyEvent, &event, 0, nullptr);
            if (event.what == updateEvt) {
                auto* window = reinterpret_cast<WindowRef>(event.message);
                BeginUpdate(window);
                EndUpdate(window);
            }
            turns.push_back(Turn{Clock::now(), event.what});
        }
        return turns;
    }
    // Milliseconds from the moment to the first turn after it that brought the event kind.
    static double Latency(const std::vector<Turn>& turns, Clock::time_point from, EventKind what) {
        for (const Turn& turn : turns)
            if (turn.end >= from && turn.what == what)
                return std::chrono::duration<double, std::milli>(turn.end - from).count();
        return 1e9;
    }

    MFApplication mApplication{nullptr, -1};
    MFWindow* mWindow = nullptr;
};

TEST_F(SleepingLoopTest, WithNothingDueTheLoopSleepsAndWakesForItsNextDueWork) {
    // A loop that polls turns about 60 times a second; one that sleeps a few times, and a few
    // more for what a window manager on a loaded machine sends meanwhile.
    std::vector<Turn> idle = TurnFor(1000);
    EXPECT_LE(idle.size(), 20u) << "the loop kept turning with nothing due";
    EXPECT_GE(idle.size(), 2u) << "the loop slept past its longest wait";
    gDeadline = Clock::now() + std::chrono::milliseconds(600);
    gHasDeadline = true;
    std::vector<Turn> timed = TurnFor(800);
    double late = Latency(timed, gDeadline, nullEvent);
    EXPECT_LT(late, 25) << "the loop woke late for its due work";
    int before = 0;
    for (const Turn& turn : timed)
        before += turn.end < gDeadline ? 1 : 0;
    EXPECT_LE(before, 5) << "the loop kept turning before its due work";
}

// While the loop sleeps, a click arrives at once, and so does a wake from another thread;
// three rounds, each started at a random point of a sleep of up to 250 ms.
TEST_F(SleepingLoopTest, TheSleepingLoopWakesAtOnceForInputAndForAnotherThread) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TurnFor(1200 + 70 * round); // quiet again after the last round's input
        Clock::time_point clicking, clicked;
        std::thread input([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            clicking = Clock::now();
            RunCommand("xdotool click 1");
            clicked = Clock::now();
        });
        std::vector<Turn> turns = TurnFor(700);
        input.join();
        // The click arrives while xdotool runs or just after it has sent it.
        double xdotool = std::chrono::duration<double, std::milli>(clicked - clicking).count();
        EXPECT_LT(Latency(turns, clicking, mouseDown), xdotool + 30)
            << "the click waited for the sleep";
        TurnFor(1200);
        Clock::time_point woken;
        std::thread waker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + 40 * round));
            woken = Clock::now();
            WakeEventWait();
        });
        turns = TurnFor(700);
        waker.join();
        EXPECT_LT(Latency(turns, woken, nullEvent), 30) << "the wake waited for the sleep";
    }
}

} // namespace
