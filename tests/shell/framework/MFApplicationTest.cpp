// The application object over a scripted event source: the posted-callback queue, dispatch
// by kind, the null-event rule, modal refusal, the quit rule, 'odoc', activation and the
// menu bar's visibility across deactivation.
#include "MFApplication.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuManager.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "ShellFixture.h"

namespace {

// Counts its runs and its deletion.
class CountingCallback : public UUCallback {
public:
    CountingCallback(std::vector<std::string>* log, std::string name)
        : mLog(log), mName(std::move(name)) {}
    // Logging the deletion makes ownership visible: the tests can tell when, and whether, the
    // application frees what was posted to it.
    ~CountingCallback() override { mLog->push_back(mName + " deleted"); }
    void Callback() override { mLog->push_back(mName + " ran"); }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// Logs which handler each event reaches, and otherwise behaves as the base.
class RecordingApplication : public MFApplication {
public:
    explicit RecordingApplication(std::vector<std::string>* log)
        : MFApplication(nullptr, -1), mLog(log) {}

    // Null, disk, key-up, update and high-level events are only logged. The other handlers log
    // first and then call the base, so whatever the base sets off appears after their entry.
    void ProcessNullEvent(const EventRecord&) override { mLog->push_back("null"); }
    void ProcessDiskEvent(const EventRecord&) override { mLog->push_back("disk"); }
    void ProcessMouseDownEvent(const EventRecord& e) override {
        mLog->push_back("mouse down");
        MFApplication::ProcessMouseDownEvent(e);
    }
    void ProcessMouseUpEvent(const EventRecord& e) override {
        mLog->push_back("mouse up");
        MFApplication::ProcessMouseUpEvent(e);
    }
    void ProcessMouseMoveEvent(const EventRecord& e) override {
        mLog->push_back("mouse moved " + std::to_string(e.where.v) + "," +
                        std::to_string(e.where.h));
        MFApplication::ProcessMouseMoveEvent(e);
    }
    void ProcessKeyDownEvent(const EventRecord& e) override {
        mLog->push_back("key down");
        MFApplication::ProcessKeyDownEvent(e);
    }
    void ProcessKeyUpEvent(const EventRecord&) override { mLog->push_back("key up"); }
    void ProcessActivateEvent(const EventRecord& e) override {
        mLog->push_back("activate event");
        MFApplication::ProcessActivateEvent(e);
    }
    void ProcessUpdateEvent(const EventRecord&) override { mLog->push_back("update"); }
    void ProcessOSEvent(const EventRecord& e) override {
        mLog->push_back("os");
        MFApplication::ProcessOSEvent(e);
    }
    // As the base is not called, a high-level event that reaches this class is never dispatched to
    // an Apple event handler. The tests below that need this call the dispatcher themselves.
    void ProcessHighLevelEvent(const EventRecord&) override { mLog->push_back("high level"); }
    // Returns false for the one name in mRefused, which stands for a document the application
    // declines to open.
    bool OpenFile(const UUDirectory&, const UUFileSystemString<256>& name) override {
        mLog->push_back(std::string("open ") + name.GetString());
        return std::strcmp(name.GetString(), mRefused) != 0;
    }

    // Only the pointer is kept, so the string assigned by a test must outlive the calls.
    const char* mRefused = "";

private:
    std::vector<std::string>* mLog;
};

using ApplicationTest = ShellTest;

TEST_F(ApplicationTest, PostedCallbacksRunOnePerTurnInOrderAndFetchNoEvent) {
    RecordingApplication app(&mLog);
    // The application takes over the callback and deletes it after its run, so the test must not.
    app.PostHighLevelCallbackEvent(new CountingCallback(&mLog, "first"));
    app.PostHighLevelCallbackEvent(new CountingCallback(&mLog, "second"));
    PostEventRecord(KeyEvent('a'));

    app.ProcessOneEvent(everyEvent);
    EXPECT_EQ((std::vector<std::string>{"first ran", "first deleted"}), mLog);
    // The key event is still waiting: a turn that runs a callback takes nothing from the event
    // queue. It is fetched in the third turn, once both callbacks are gone.
    EXPECT_EQ(1, PendingEventCount());
    app.ProcessOneEvent(everyEvent);
    EXPECT_EQ(1, PendingEventCount());
    app.ProcessOneEvent(everyEvent);
    EXPECT_EQ((std::vector<std::string>{"first ran", "first deleted", "second ran",
                                        "second deleted", "key down"}),
              mLog);
}

TEST_F(ApplicationTest, MaskWithoutHighLevelBitNeverRunsCallbacks) {
    RecordingApplication app(&mLog);
    app.PostHighLevelCallbackEvent(new CountingCallback(&mLog, "posted"));
    for (int turn = 0; turn < 3; ++turn)
        app.ProcessOneEvent(EventMask(everyEvent & ~highLevelEventMask));
    EXPECT_EQ(1, app.CountPostedCallbacks());
    EXPECT_EQ("null", mLog.back());
    for (const std::string& entry : mLog)
        EXPECT_NE("posted ran", entry);
}

TEST_F(ApplicationTest, CallbacksStillQueuedAtDestructionAreDeletedWithoutRunning) {
    {
        // The inner block destroys the application before the check. The log belongs to the
        // fixture, so the callback can still write to it while it is being deleted.
        RecordingApplication app(&mLog);
        app.PostHighLevelCallbackEvent(new CountingCallback(&mLog, "left"));
    }
    EXPECT_EQ(std::vector<std::string>{"left deleted"}, mLog);
}

TEST_F(ApplicationTest, EachEventKindReachesItsHandler) {
    struct Case {
        EventKind what;
        const char* handler;
    };
    const Case cases[] = {
        {nullEvent, "null"},
        {mouseDown, "mouse down"},
        {mouseUp, "mouse up"},
        {keyDown, "key down"},
        {autoKey, "key down"},
        {keyUp, "key up"},
        {updateEvt, "update"},
        {diskEvt, "disk"},
        {activateEvt, "activate event"},
        {osEvt, "os"},
        {kHighLevelEvent, "high level"},
    };
    RecordingApplication app(&mLog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        mLog.clear();
        app.ProcessEvent(MakeEvent(c.what));
        ASSERT_FALSE(mLog.empty());
        // Only the first entry is compared, because the handlers that call the base may cause more
        // entries. autoKey shares the key-down handler.
        EXPECT_EQ(c.handler, mLog.front());
    }
    mLog.clear();
    // A kind that is not in the table above must be dropped without reaching any handler, not even
    // the null one.
    app.ProcessEvent(MakeEvent(12));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ApplicationTest, StillMouseWaitsOneMillisecondAndEachNewPositionMovesOnce) {
    RecordingApplication app(&mLog);
    mSource.SetMouse({10, 10});
    PostEventRecord(MakeEvent(mouseUp, {10, 10}));
    app.ProcessOneEvent(everyEvent); // the mouse region is now the pixel at 10,10
    mLog.clear();
    int waits = mSource.WaitCount();
    uint64_t waited = mSource.WaitedMicroseconds();

    // The mouse has not left its one-pixel region and no event waits, so the turn waits once, for
    // 1000 microseconds, and ends as a null event.
    app.ProcessOneEvent(everyEvent);
    EXPECT_EQ(std::vector<std::string>{"null"}, mLog);
    EXPECT_EQ(waits + 1, mSource.WaitCount());
    EXPECT_EQ(waited + 1000, mSource.WaitedMicroseconds());

    mLog.clear();
    mSource.SetMouse({20, 30});
    // The first turn reports 20,30 and makes that pixel the new region, so the second turn is a
    // null event. A move of a single pixel, to 21,30, is enough for another report.
    app.ProcessOneEvent(everyEvent);
    app.ProcessOneEvent(everyEvent);
    mSource.SetMouse({21, 30});
    app.ProcessOneEvent(everyEvent);
    // Each move is logged as "os" first, because it arrives as an operating-system event that the
    // base handler passes on to ProcessMouseMoveEvent.
    EXPECT_EQ(
        (std::vector<std::string>{"os", "mouse moved 20,30", "null", "os", "mouse moved 21,30"}),
        mLog);
}

// A mouse-down parks the mouse region off screen, wherever it lands, so that the next turn
// sees the mouse outside it and reports its position with a mouse-moved event.
TEST_F(ApplicationTest, AMouseDownParksTheMouseRegion) {
    struct Case {
        const char* name;
        Point where;
    };
    const Case cases[] = {{"on a window", {50, 50}}, {"on the desktop", {500, 500}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingApplication app(&mLog);
        LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
        mSource.SetMouse(c.where);
        // A mouse-up sets the region around the mouse, which gives the mouse-down below something
        // to move away.
        app.ProcessEvent(MakeEvent(mouseUp, c.where));
        ASSERT_TRUE(PtInRgn(c.where, app.mMouseRegion));
        // The modifiers are 0 here, without btnState, which means that the button is held down.
        app.ProcessEvent(MakeEvent(mouseDown, c.where, 0));
        EXPECT_FALSE(PtInRgn(c.where, app.mMouseRegion));
        EXPECT_TRUE(PtInRgn(Point{-32001, -32001}, app.mMouseRegion));
        // Empties the event queue, and BeginUpdate clears the window's update region, so that no
        // waiting event or update can come before the mouse-moved event in the next turn.
        FlushEvents(everyEvent, 0);
        BeginUpdate(window.mWindowRef);
        mLog.clear();
        app.ProcessOneEvent(everyEvent);
        EXPECT_EQ((std::vector<std::string>{"os", "mouse moved " + std::to_string(c.where.v) + "," +
                                                      std::to_string(c.where.h)}),
                  mLog);
    }
}

// The window under the mouse learns that the mouse left it when a window is activated.
TEST_F(ApplicationTest, ActivationClearsTheMouseWindow) {
    class LeaveLoggingWindow : public LoggingWindow {
    public:
        using LoggingWindow::LoggingWindow;
        // Notes the call and then lets the base act, so the window otherwise behaves like the
        // other logging windows.
        void OnLeavingWindow() override {
            mLeft = true;
            LoggingWindow::OnLeavingWindow();
        }
        bool mLeft = false;
    };
    RecordingApplication app(&mLog);
    LeaveLoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    // A mouse-up inside the window makes it the window under the mouse, the state that the
    // activation has to undo.
    app.ProcessEvent(MakeEvent(mouseUp, {50, 50}));
    ASSERT_EQ(&window, app.mMouseWindow);
    // The event's message carries the window, and activeFlag in the modifiers marks an activation
    // rather than a deactivation.
    app.ProcessEvent(MakeEvent(activateEvt, {0, 0}, activeFlag, uintptr_t(window.mWindowRef)));
    EXPECT_EQ(nullptr, app.mMouseWindow);
    EXPECT_TRUE(window.mLeft);
}

TEST_F(ApplicationTest, ClickOnAnotherWindowWhileFocusIsModalOnlyBeeps) {
    RecordingApplication app(&mLog);
    LoggingWindow modal(StyleAt(0, 0, 100, 100), &mLog, "modal", true);
    LoggingWindow other(StyleAt(0, 200, 100, 300), &mLog, "other");
    app.ProcessEvent(MakeEvent(activateEvt, {0, 0}, activeFlag, uintptr_t(modal.mWindowRef)));
    mLog.clear();
    int beeps = SysBeepCount();

    // Points are given as v,h, so 50,250 lies in the second window, whose columns run from 200 to
    // 300.
    app.ProcessEvent(MakeEvent(mouseDown, {50, 250}));
    EXPECT_EQ(beeps + 1, SysBeepCount());
    // No entry from either window follows: the click is refused before it can activate or reach
    // the other window.
    EXPECT_EQ(std::vector<std::string>{"mouse down"}, mLog);
    EXPECT_EQ(&modal, app.mFocusWindow);
}

TEST_F(ApplicationTest, ActivationDeactivatesTheOldFocusBeforeActivatingTheNew) {
    RecordingApplication app(&mLog);
    LoggingWindow a(StyleAt(0, 0, 100, 100), &mLog, "a");
    LoggingWindow b(StyleAt(0, 200, 100, 300), &mLog, "b");
    app.ProcessEvent(MakeEvent(activateEvt, {0, 0}, activeFlag, uintptr_t(a.mWindowRef)));
    app.ProcessEvent(MakeEvent(activateEvt, {0, 0}, activeFlag, uintptr_t(b.mWindowRef)));
    // The second activation produces both window entries, with "a deactivate" before "b activate",
    // so two windows are never active together.
    EXPECT_EQ((std::vector<std::string>{"activate event", "a activate", "activate event",
                                        "a deactivate", "b activate"}),
              mLog);
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(a.IsActive());
}

TEST_F(ApplicationTest, CommandKeyThatIsNoShortcutReachesTheFocusWindow) {
    RecordingApplication app(&mLog);
    LoggingWindow window(StyleAt(0, 0, 100, 100), &mLog, "w");
    app.ProcessEvent(MakeEvent(activateEvt, {0, 0}, activeFlag, uintptr_t(window.mWindowRef)));
    mLog.clear();
    // No menu bar resource is open in this test, so no item claims the command key, and the key
    // goes on to the window with the focus.
    app.ProcessEvent(KeyEvent('k', btnState | cmdKey));
    EXPECT_EQ((std::vector<std::string>{"key down", "w key k"}), mLog);
}

TEST_F(ApplicationTest, ReactivationRestoresTheHiddenMenuBar) {
    RecordingApplication app(&mLog);
    // Set by hand so that the suspend event below is a real change from front to back.
    app.mIsInFront = true;
    HideMenuBar();
    // The top byte of the message tells a suspend or resume event from a mouse move, and
    // resumeFlag in the low bits tells resume from suspend.
    app.ProcessEvent(MakeEvent(osEvt, {0, 0}, btnState, uintptr_t(suspendResumeMessage) << 24));
    // Going to the back shows the bar although it was hidden. The application has to remember the
    // hidden state, since the resume below must hide the bar again.
    EXPECT_TRUE(IsMenuBarVisible());
    EXPECT_FALSE(app.mIsInFront);
    app.ProcessEvent(
        MakeEvent(osEvt, {0, 0}, btnState, uintptr_t(suspendResumeMessage) << 24 | resumeFlag));
    EXPECT_FALSE(IsMenuBarVisible());
    EXPECT_TRUE(app.mIsInFront);
    // The bar's visibility is shared by the whole process, so it is put back for the tests that
    // follow.
    ShowMenuBar();
}

// Resource files of the menu bar for the quit rule.
class MenuBarTest : public ShellTest {
protected:
    void TearDown() override {
        if (mFile > 0)
            CloseResFile(mFile);
    }
    // Must run before the application is created, because its constructor reads the menu bar. A
    // failed ASSERT leaves only this method; the calling test goes on.
    void Open(const std::string& source) {
        mFile = FSOpenResFile(mFolder.Build("menus.rsrc", source).c_str(), 0);
        ASSERT_GT(mFile, 0);
    }

    ResourceFixtureFolder mFolder;
    // Stays at -1 until a file is opened, so TearDown closes nothing if Open was never called.
    int16_t mFile = -1;
};

TEST_F(MenuBarTest, LastItemOfTheSecondMenuQuits) {
    Open(R"({"resources": [
      {"type": "MBAR", "id": 225, "menus": [128, 129]},
      {"type": "MENU", "id": 128, "menu": {"title": "A", "items": [{"text": "About"}]}},
      {"type": "MENU", "id": 129, "menu": {"title": "File",
         "items": [{"text": "New"}, {"text": "Open"}, {"text": "Quit"}]}}]})");
    RecordingApplication app(&mLog);
    EXPECT_EQ(129, app.mApplicationMenuID);
    // A menu choice packs the menu ID in the high 16 bits and the item number, counted from 1, in
    // the low ones: 129 << 16 | 3 is 8454147.
    app.ProcessMenuHit(129 << 16 | 2);
    EXPECT_FALSE(app.GetExitFlag());
    // This is the last item of its menu too, but the menu is the first in the bar, so it must not
    // quit.
    app.ProcessMenuHit(128 << 16 | 1);
    EXPECT_FALSE(app.GetExitFlag());
    app.ProcessMenuHit(129 << 16 | 3);
    EXPECT_TRUE(app.GetExitFlag());
    // The title of the chosen menu must no longer be highlighted once the choice has been handled.
    EXPECT_EQ(0, GetHilitedMenu());
}

TEST_F(MenuBarTest, FallbackMenuBarIsReadWhenTheFirstIsMissing) {
    Open(R"({"resources": [
      {"type": "MBAR", "id": 200, "menus": [130]},
      {"type": "MENU", "id": 130, "menu": {"title": "Only", "items": [{"text": "Quit"}]}}]})");
    RecordingApplication app(&mLog);
    EXPECT_NE(nullptr, GetMenuHandle(130));
    // With one menu in the bar there is no second one to hold the quit item, so the ID stays 0.
    EXPECT_EQ(0, app.mApplicationMenuID);
}

TEST_F(ApplicationTest, WithoutMenuBarNoChoiceQuits) {
    RecordingApplication app(&mLog);
    EXPECT_EQ(0, app.mApplicationMenuID);
    // A choice of 0 has menu ID 0, the same as the unset mApplicationMenuID, and must still not be
    // taken for the quit item.
    app.ProcessMenuHit(0);
    EXPECT_FALSE(app.GetExitFlag());
}

// An open-documents event naming the files.
AppleEvent OpenDocuments(const std::vector<const char*>& names) {
    // The event is handed to the caller, who has to dispose of it.
    AppleEvent event;
    AEDescList list;
    AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &event);
    AECreateList(&list);
    for (const char* name : names) {
        FSSpec spec{};
        spec.vRefNum = -100;
        spec.parID = 2;
        // The name is copied without a length check, so it must fit the name field of the FSSpec.
        std::strcpy(spec.name, name);
        // Index 0 appends to the list, which keeps the files in the order of the names.
        AEPutPtr(&list, 0, typeFSS, &spec, int32_t(sizeof spec));
    }
    AEPutParamDesc(&event, keyDirectObject, &list);
    // The event holds its own copy of the list by now, so the local one can be disposed of.
    AEDisposeDesc(&list);
    return event;
}

TEST_F(ApplicationTest, OpenDocumentsOffersEveryFileInOrder) {
    RecordingApplication app(&mLog);
    AppleEvent event = OpenDocuments({"a", "b", "c"});
    // The application is not passed along: its handler is already installed, and it offers the
    // files to the live object through OpenFile.
    EXPECT_EQ(noErr, AEDispatchAppleEvent(&event, nullptr));
    EXPECT_EQ((std::vector<std::string>{"open a", "open b", "open c"}), mLog);
    AEDisposeDesc(&event);
}

TEST_F(ApplicationTest, RefusedDocumentStopsTheWalkAndIsReportedAsAnError) {
    RecordingApplication app(&mLog);
    app.mRefused = "b";
    AppleEvent event = OpenDocuments({"a", "b", "c"});
    EXPECT_NE(noErr, AEDispatchAppleEvent(&event, nullptr));
    // "c" is never offered, because the walk ends at the first refusal.
    EXPECT_EQ((std::vector<std::string>{"open a", "open b"}), mLog);
    AEDisposeDesc(&event);
}

TEST_F(ApplicationTest, OpenDocumentsWithoutListReturnsTheReadError) {
    RecordingApplication app(&mLog);
    AppleEvent event;
    AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &event);
    // The event has no direct object, so the error from reading it must come back unchanged rather
    // than count as an empty list.
    EXPECT_EQ(errAEDescNotFound, AEDispatchAppleEvent(&event, nullptr));
    AEDisposeDesc(&event);
}

TEST_F(ApplicationTest, QuitEventFromTheQueueEndsTheLoop) {
    RecordingApplication app(&mLog);
    PostQuitAppleEvent();
    // Naming the base class fixes only ProcessEvent itself. The handler it calls is virtual, so
    // the recorder's version still runs.
    app.MFApplication::ProcessEvent(MakeEvent(kHighLevelEvent));
    EXPECT_FALSE(app.GetExitFlag()); // the recorder's handler does not dispatch
    EventRecord event;
    // The posted quit event is still in the queue. It is fetched here and dispatched directly, and
    // the installed handler then sets the exit flag.
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &event));
    EXPECT_EQ(noErr, AEProcessAppleEvent(&event));
    EXPECT_TRUE(app.GetExitFlag());
}

} // namespace

namespace {

// Leaves the high-level handler to the base, so one ordinary turn is enough to dispatch the start
// event.
class RefusingStartApplication : public MFApplication {
public:
    RefusingStartApplication() : MFApplication(nullptr, -1) {}
    bool InitializeStartingWindows() override {
        // Counts the calls and reports that no window was made, which has to end the loop.
        ++mStarts;
        return false;
    }
    int mStarts = 0;
};

TEST_F(ApplicationTest, OpenApplicationAtStartThatMakesNoWindowsEndsTheLoop) {
    RefusingStartApplication app;
    ASSERT_EQ(noErr, PostStartUpAppleEvent(nullptr, 0));
    // The repeat returns noErr but queues nothing, as the single start counted below and the empty
    // queue at the end confirm.
    EXPECT_EQ(noErr, PostStartUpAppleEvent(nullptr, 0)); // posted once only
    app.ProcessOneEvent(everyEvent);
    EXPECT_EQ(1, app.mStarts);
    EXPECT_TRUE(app.GetExitFlag());
    EventRecord event;
    EXPECT_FALSE(GetNextEvent(highLevelEventMask, &event));
}

} // namespace
