// The stage host on the GTK desktop under a virtual X server, with a window manager or
// without one: the window shows the offscreen pixel for pixel at its place, a real click
// reaches the stage, full screen covers the whole screen, panel included, and back restores
// the window, the pointer leaving the window ends the stale mouse input, and the window
// manager's close ends the loop; an act of pictures from a built collection and a line of
// text shows as drawn and its button answers a click; every click given while the loop is
// busy reaches the stage, also the click that gives the window the focus.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ActFixtures.h"
#include "CollectionBuilding.h"
#include "EventManager.h"
#include "EventManagerGtk.h"
#include "MM2DOffscreen.h"
#include "MM2DPictureVisual.h"
#include "MM2DTextBasedVisual.h"
#include "MM2DVisual.h"
#include "MMActFactory.h"
#include "MMMolecule.h"
#include "MMMouseEvent.h"
#include "MMPictureCollection.h"
#include "MMSystemFont.h"
#include "PG2DDisplayServices.h"
#include "PGApplication.h"
#include "PGStageControl.h"
#include "PGStageWindow.h"
#include "PNGTesting.h"
#include "MMTaskGroup.h"
#include "ShellCommand.h"
#include "UUBitmap.h"
#include "UUCallback.h"
#include "UURefCount.h"
#include "WindowManager.h"

namespace {

using test_support::Output;
using test_support::RunCommand;

using Clock = std::chrono::steady_clock;

const UUDeltaBase<> kStageSize(120, 160);
const UUPointBase<> kWindowPlace(100, 150);

// A file of the test's own in the temporary folder: the suite runs under two X servers at once.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// Whether a window manager runs on the display.
bool HasWindowManager() {
    return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

// The X geometry of a window: its absolute top-left and its size.
struct XGeometry {
    int x = -1, y = -1, width = -1, height = -1;
};

int FieldOf(const std::string& text, const std::string& name) {
    std::size_t at = text.find(name);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
}

// The window of the id, or the root window for "root".
XGeometry GeometryOf(const std::string& id) {
    std::string info = Output(id == "root" ? "xwininfo -root" : "xwininfo -id " + id);
    return XGeometry{FieldOf(info, "Absolute upper-left X:"),
                     FieldOf(info, "Absolute upper-left Y:"), FieldOf(info, "Width:"),
                     FieldOf(info, "Height:")};
}

// A helper script in the background for the test's life, ready once it says "ready".
class HelperScript {
public:
    explicit HelperScript(const std::string& command) {
        if (FILE* pipe = popen((command + " & echo $!").c_str(), "r")) {
            char line[64];
            if (std::fgets(line, sizeof line, pipe))
                mPid = std::atoi(line);
            mReady = std::fgets(line, sizeof line, pipe) && std::string(line) == "ready\n";
            pclose(pipe);
        }
    }
    ~HelperScript() {
        if (mPid > 0)
            kill(mPid, SIGTERM);
    }
    HelperScript(const HelperScript&) = delete;
    HelperScript& operator=(const HelperScript&) = delete;
    bool IsReady() const { return mReady; }

private:
    int mPid = -1;
    bool mReady = false;
};

// A dock along the bottom of the screen, as a desktop's panel is.
class Panel : public HelperScript {
public:
    Panel(int height, const char* colour)
        : HelperScript(std::string("python3 '") + VISTREL_PANEL + "' " + std::to_string(height) +
                       " " + colour) {}
};

// Another program's window at a place, which takes the keyboard focus from ours.
class FocusElsewhere : public HelperScript {
public:
    FocusElsewhere(int x, int y)
        : HelperScript(std::string("python3 '") + VISTREL_FOCUS_ELSEWHERE + "' " +
                       std::to_string(x) + " " + std::to_string(y)) {}
};

// Records every mouse event the stage is given, in stage coordinates.
class RecordingStageHost : public PGApplication {
public:
    RecordingStageHost()
        : PGApplication(nullptr, "NoSuchResources.rsrc", kStageSize,
                        PGWindowModeTransition::cWindowed, PGWindowModeTransition::cWindowed) {}
    MMMouseEvent ConvertSystemMouseEventToStageMouseEvent(const EventRecord& event,
                                                          uint32_t lastClick) override {
        MMMouseEvent stageEvent =
            PGApplication::ConvertSystemMouseEventToStageMouseEvent(event, lastClick);
        if (stageEvent.flags & (MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonReleased))
            mClicks.push_back(stageEvent);
        return stageEvent;
    }
    std::vector<MMMouseEvent> mClicks;
};

// A stage task that holds every stage pass for the time, as the passes of a busy program last,
// and schedules itself again for the next pass; it goes with the stage's task group.
class BusyPassTask : public UUCallback {
public:
    BusyPassTask(MMTaskGroup* group, int milliseconds, const UURefCount<UUCallback>* self)
        : mGroup(group), mMilliseconds(milliseconds), mSelf(self) {}
    void Callback() override {
        usleep(useconds_t(mMilliseconds) * 1000);
        mGroup->ScheduleByTime(*mSelf, mGroup->GetTime());
    }

private:
    MMTaskGroup* mGroup;
    int mMilliseconds;
    const UURefCount<UUCallback>* mSelf; // the test's reference, which outlives the stage
};

// Four coloured quarters and a diagonal, so that any shift or flip shows.
void PaintPattern(MM2DOffscreen* offscreen) {
    const uint32_t colours[] = {0x00C02020, 0x0020A040, 0x002040C0, 0x00E0C020};
    int16_t halfV = kStageSize.v / 2, halfH = kStageSize.h / 2;
    for (int i = 0; i < 4; ++i) {
        int16_t top = int16_t((i / 2) * halfV), left = int16_t((i % 2) * halfH);
        offscreen->DrawRectangle(
            UUBoxBase<>(top, left, int16_t(top + halfV), int16_t(left + halfH)),
            UUPixelFormat_XRGB{colours[i]});
    }
    for (int16_t d = 0; d < kStageSize.v; ++d)
        offscreen->DrawRectangle(UUBoxBase<>(d, d, int16_t(d + 1), int16_t(d + 1)),
                                 UUPixelFormat_XRGB{0x00FFFFFF});
}

// Opaque RGBA pixels of a picture whose colour runs with the column and the row.
std::vector<uint8_t> Shaded(int32_t width, int32_t height, uint8_t blue) {
    std::vector<uint8_t> pixels;
    for (int32_t v = 0; v < height; ++v)
        for (int32_t h = 0; h < width; ++h)
            pixels.insert(pixels.end(),
                          {uint8_t(h * 255 / width), uint8_t(v * 255 / height), blue, 255});
    return pixels;
}

uint32_t PixelOf(const UUBitmap& bitmap, int v, int h) {
    return reinterpret_cast<const uint32_t*>(bitmap.GetBaseAddress() +
                                             v * bitmap.GetRowBytes())[h] &
           0x00FFFFFF;
}

class StageWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_TRUE(StartDesktop());
    }
    void TearDown() override {
        if (std::getenv("DISPLAY"))
            StopDesktop();
    }

    void Turns(
        RecordingStageHost& app, int milliseconds,
        const std::function<bool()>& done = [] { return false; }) {
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end && !done())
            app.ProcessOneEvent(everyEvent);
    }

    // Starts the stage in front, in a window with the title given, and lets it become active.
    void StartInFront(RecordingStageHost& app, MMActFactory* factory, const char* title) {
        app.mIsInFront = true;
        app.mHasSavedWindowLocation = true;
        app.mSavedWindowLocation = kWindowPlace;
        app.SetStageWindowTitle(UUFixedSizeString<256>(title));
        ASSERT_TRUE(app.StartUpStage(factory));
        ASSERT_NE(app.mStageWindow, nullptr);
        SelectWindow(app.mStageWindow->mWindowRef);
        Turns(app, 800, [&] { return app.mStageWindow->IsActive(); });
    }

    // Clicks at a global point with real X input and tells whether the button's interpreter
    // saw the press and the release.
    void ClickButton(RecordingStageHost& app, Log& log, int32_t h, int32_t v, bool* pressed,
                     bool* released) {
        log.clear();
        ASSERT_EQ(0, RunCommand("xdotool mousemove " + std::to_string(h) + " " + std::to_string(v) +
                                " click 1"));
        *released = false;
        Turns(app, 1500, [&] {
            for (const std::string& line : log)
                *released = *released || line.rfind("button event 4", 0) == 0;
            return *released;
        });
        *pressed = false;
        for (const std::string& line : log)
            *pressed = *pressed || line.rfind("button event 3", 0) == 0;
    }

    std::string StageWindowID(const char* title) {
        return Output(std::string("xdotool search --name '^") + title + "$' | tail -1");
    }

    // The window's pixels as the X server shows them, as rows of RGB bytes.
    std::vector<unsigned char> Screenshot(const std::string& id, const std::string& png) {
        std::string raw = png + ".rgb";
        EXPECT_EQ(0, RunCommand("import -window " + id + " '" + png + "'"));
        EXPECT_EQ(0, RunCommand("convert '" + png + "' -depth 8 'rgb:" + raw + "'"));
        std::ifstream in(raw, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    // How many pixels of the stage area of the window's screenshot differ from the
    // offscreen.
    int StageMismatches(RecordingStageHost& app, const std::vector<unsigned char>& shot) {
        UUBoxBase<> window = app.mStageWindow->GetBounds();
        UUBitmap bitmap;
        EXPECT_TRUE(app.m2DOffscreen.Get()->FillInUnclippedBitmap(&bitmap));
        UUPointBase<> stage = app.mStageWindow->mStageControl->GetBounds().GetTopLeft();
        int mismatches = 0;
        for (int v = 0; v < kStageSize.v; ++v)
            for (int h = 0; h < kStageSize.h; ++h) {
                const unsigned char* rgb =
                    &shot[(size_t(v + stage.v) * size_t(window.GetWidth()) + size_t(h + stage.h)) *
                          3];
                uint32_t seen = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
                mismatches += seen != PixelOf(bitmap, v, h);
            }
        return mismatches;
    }
};

TEST_F(StageWindowX11Test, StageRunsInARealWindow) {
    MMNoActFactory noAct;
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &noAct, "Stage host test"));
    ASSERT_TRUE(app.mStageWindow->IsActive());

    PaintPattern(app.m2DOffscreen.Get());
    app.m2DDisplayServices.Get()->UpdateEntireScreen(nullptr);
    Turns(app, 500);
    std::string id = Output("xdotool search --name '^Stage host test$' | head -1");
    ASSERT_FALSE(id.empty());

    // The screenshot matches the offscreen in the stage box.
    const char* shotPath = std::getenv("VISTREL_SCREENSHOT");
    std::string png = shotPath ? std::string(shotPath) : TempPath("stage-host-test.png");
    std::vector<unsigned char> shot = Screenshot(id, png);
    UUBoxBase<> window = app.mStageWindow->GetBounds();
    ASSERT_EQ(shot.size(), size_t(window.GetHeight()) * size_t(window.GetWidth()) * 3);
    UUBitmap bitmap;
    ASSERT_TRUE(app.m2DOffscreen.Get()->FillInUnclippedBitmap(&bitmap));
    UUPointBase<> stage = app.mStageWindow->mStageControl->GetBounds().GetTopLeft();
    int mismatches = 0;
    for (int v = 0; v < kStageSize.v; ++v)
        for (int h = 0; h < kStageSize.h; ++h) {
            uint32_t pixel = reinterpret_cast<const uint32_t*>(bitmap.GetBaseAddress() +
                                                               v * bitmap.GetRowBytes())[h];
            const unsigned char* rgb =
                &shot[(size_t(v + stage.v) * size_t(window.GetWidth()) + size_t(h + stage.h)) * 3];
            uint32_t seen = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
            mismatches += seen != (pixel & 0x00FFFFFF);
        }
    EXPECT_EQ(mismatches, 0);

    // A real click reaches the stage at its stage point, pressed then released.
    Point click{int16_t(window.top + stage.v + 30), int16_t(window.left + stage.h + 40)};
    ASSERT_EQ(0, RunCommand("xdotool mousemove " + std::to_string(click.h) + " " +
                            std::to_string(click.v) + " click 1"));
    Turns(app, 1500, [&] { return app.mClicks.size() >= 2; });
    ASSERT_EQ(app.mClicks.size(), 2u);
    EXPECT_EQ(app.mClicks[0].flags & 7u, 3u);
    EXPECT_EQ(app.mClicks[0].point, UUPointBase<>(30, 40));
    EXPECT_EQ(app.mClicks[1].flags & 7u, 4u);

    // Full screen and back puts the window where it was.
    app.SetForegroundWindowMode(PGWindowModeTransition::cFullScreen);
    Turns(app, 300);
    ASSERT_NE(app.mStageWindow, nullptr);
    EXPECT_EQ(app.GetWindowMode(), PGWindowModeTransition::cFullScreen);
    EXPECT_NE(app.mBlankingWindow, nullptr);
    app.SetForegroundWindowMode(PGWindowModeTransition::cWindowed);
    Turns(app, 300);
    ASSERT_NE(app.mStageWindow, nullptr);
    EXPECT_EQ(app.mStageWindow->GetBounds(), window);
    EXPECT_EQ(app.mBlankingWindow, nullptr);

    // The window manager's close ends the loop; the window stays until shut-down.
    SelectWindow(app.mStageWindow->mWindowRef);
    Turns(app, 500, [&] { return app.mStageWindow->IsActive(); });
    id = Output("xdotool search --name '^Stage host test$' | head -1");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_CLOSE_WINDOW + "' " + id));
    Turns(app, 2000, [&] { return app.GetExitFlag(); });
    EXPECT_TRUE(app.GetExitFlag());
    EXPECT_NE(app.mStageWindow, nullptr);
    app.StopStage();
}

// A background box and a button-like box whose interpreter records what reaches it.
TEST_F(StageWindowX11Test, ARealClickReachesTheInterpreterOfTheVisualUnderIt) {
    Log log;
    const UUBoxBase<> button(40, 50, 80, 110);
    TestActFactory factory(&log, [&](TestAct* act) {
        act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            act->GetScene(),
            UUOwned<MMPlanarVisual>(NewObject<MM2DSolidBoxVisual>(
                UUPixelFormat_XRGB{0x00204060}, UUBoxBase<>(UUPointBase<>(), kStageSize), 1))));
        act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            act->GetScene(), UUOwned<MMPlanarVisual>(NewObject<MM2DSolidBoxVisual>(
                                 UUPixelFormat_XRGB{0x00E08020}, button, 2))));
        act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(
            act->GetScene(),
            UUOwned<MMMouseInterpreter>(NewObject<RecordingInterpreter>(act, "button", &log, true)),
            button, 3));
    });
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &factory, "Stage act test"));
    Turns(app, 300);

    std::string id = Output("xdotool search --name '^Stage act test$' | head -1");
    ASSERT_FALSE(id.empty());
    std::vector<unsigned char> shot = Screenshot(id, TempPath("stage-act-test.png"));
    UUBoxBase<> window = app.mStageWindow->GetBounds();
    ASSERT_EQ(shot.size(), size_t(window.GetHeight()) * size_t(window.GetWidth()) * 3);
    const unsigned char* inside = &shot[(size_t(60) * size_t(window.GetWidth()) + 80) * 3];
    EXPECT_EQ(uint32_t(inside[0]) << 16 | uint32_t(inside[1]) << 8 | inside[2], 0xE08020u);
    const unsigned char* outside = &shot[(size_t(10) * size_t(window.GetWidth()) + 10) * 3];
    EXPECT_EQ(uint32_t(outside[0]) << 16 | uint32_t(outside[1]) << 8 | outside[2], 0x204060u);

    bool pressed = false, released = false;
    ASSERT_NO_FATAL_FAILURE(
        ClickButton(app, log, window.left + 80, window.top + 60, &pressed, &released));
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    app.StopStage();
}

// The act's pictures come from a collection the collection builder made from PNG files: a
// background, a button with an interpreter, and a line of text over them.
TEST_F(StageWindowX11Test, AnActFromABuiltCollectionShowsAsDrawnAndItsButtonAnswersAClick) {
    struct ShutDown {
        ~ShutDown() { MMPictureCollection::ShutDownCollections(); }
    } shutDown;
    CollectionBuilder builder;
    ASSERT_TRUE(builder.IsValid());
    std::vector<uint8_t> background =
        PNGWriter::RGBA(kStageSize.h, kStageSize.v, Shaded(kStageSize.h, kStageSize.v, 0x60));
    std::vector<uint8_t> buttonPNG = PNGWriter::RGBA(60, 40, Shaded(60, 40, 0xE0));
    builder.WriteText("background.png", std::string(background.begin(), background.end()));
    builder.WriteText("button.png", std::string(buttonPNG.begin(), buttonPNG.end()));
    ASSERT_TRUE(builder.Build(R"({"kind": "pictures", "collection": 7, "items": [
            {"name": "background", "png": "background.png"},
            {"name": "button", "png": "button.png", "packed": true}]})",
                              "pictures.col", false))
        << builder.Errors();
    std::vector<uint8_t> collection = builder.Bytes("pictures.col");
    ASSERT_NE(MMPictureLoader::CreateFromMemory(collection.data(), int32_t(collection.size())),
              nullptr);
    MMSystemFont font("DejaVu Sans", 14);
    ASSERT_TRUE(font.HasSystemFont());

    Log log;
    const UUBoxBase<> button(40, 50, 80, 110);
    TestActFactory factory(&log, [&](TestAct* act) {
        act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            act->GetScene(), UUOwned<MMPlanarVisual>(NewObject<MM2DPictureVisual>(
                                 UUPointBase<>(), MMPicture(7 << 16), 1))));
        act->AddMolecule(NewObject<MMPlanarVisualMolecule>(
            act->GetScene(), UUOwned<MMPlanarVisual>(NewObject<MM2DPictureVisual>(
                                 button.GetTopLeft(), MMPicture(7 << 16 | 1), 2))));
        MM2DPointTextVisual* text =
            NewObject<MM2DPointTextVisual>(UUPointBase<>(105, 8), "Stage text", 3);
        text->SetAttributes(&font, UUPixelFormat_XRGB{0x00FFFFFF}, cVerticalAlignBaseline,
                            cHorizontalAlignLeft);
        act->AddMolecule(
            NewObject<MMPlanarVisualMolecule>(act->GetScene(), UUOwned<MMPlanarVisual>(text)));
        act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(
            act->GetScene(),
            UUOwned<MMMouseInterpreter>(NewObject<RecordingInterpreter>(act, "button", &log, true)),
            button, 4));
    });
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &factory, "Stage collection test"));
    Turns(app, 300);

    // The offscreen holds the pictures and the text, and the window shows it exactly.
    UUBitmap bitmap;
    ASSERT_TRUE(app.m2DOffscreen.Get()->FillInUnclippedBitmap(&bitmap));
    EXPECT_EQ(PixelOf(bitmap, 10, 10),
              uint32_t(10 * 255 / 160) << 16 | uint32_t(10 * 255 / 120) << 8 | 0x60);
    EXPECT_EQ(PixelOf(bitmap, 60, 80),
              uint32_t(30 * 255 / 60) << 16 | uint32_t(20 * 255 / 40) << 8 | 0xE0);
    // The text's ink: pixels of its line that are not the background picture's.
    int inked = 0;
    for (int v = 90; v < 110; ++v)
        for (int h = 8; h < 100; ++h)
            inked += PixelOf(bitmap, v, h) !=
                     (uint32_t(h * 255 / 160) << 16 | uint32_t(v * 255 / 120) << 8 | 0x60);
    EXPECT_GT(inked, 100);
    std::string id = Output("xdotool search --name '^Stage collection test$' | head -1");
    ASSERT_FALSE(id.empty());
    const char* shotPath = std::getenv("VISTREL_COLLECTION_SCREENSHOT");
    std::string png = shotPath ? std::string(shotPath) : TempPath("stage-collection-test.png");
    std::vector<unsigned char> shot = Screenshot(id, png);
    UUBoxBase<> window = app.mStageWindow->GetBounds();
    ASSERT_EQ(shot.size(), size_t(window.GetHeight()) * size_t(window.GetWidth()) * 3);
    EXPECT_EQ(StageMismatches(app, shot), 0);

    UUPointBase<> stage = app.mStageWindow->mStageControl->GetBounds().GetTopLeft();
    bool pressed = false, released = false;
    ASSERT_NO_FATAL_FAILURE(ClickButton(app, log, window.left + stage.h + 80,
                                        window.top + stage.v + 60, &pressed, &released));
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    app.StopStage();
}

// The content lands where the stage host puts it, under a window manager too (whose frame
// must not push it aside), and stays there through five trips to full screen and back.
TEST_F(StageWindowX11Test, WindowedFullScreenRoundTripsLeaveTheWindowWhereItWas) {
    MMNoActFactory noAct;
    RecordingStageHost app;
    Panel panel(40, "0xC00000");
    ASSERT_TRUE(panel.IsReady());
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &noAct, "Stage round trips"));
    PaintPattern(app.m2DOffscreen.Get());
    app.m2DDisplayServices.Get()->UpdateEntireScreen(nullptr);
    Turns(app, 300);
    UUBoxBase<> window = app.mStageWindow->GetBounds();
    EXPECT_EQ(window.GetTopLeft(), kWindowPlace);
    XGeometry shown = GeometryOf(StageWindowID("Stage round trips"));
    EXPECT_EQ(shown.y, kWindowPlace.v);
    EXPECT_EQ(shown.x, kWindowPlace.h);
    if (const char* shot = std::getenv("VISTREL_WINDOWED_SCREENSHOT"))
        RunCommand(std::string("import -window root '") + shot + "'");
    for (int trip = 1; trip <= 5; ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip));
        app.SetForegroundWindowMode(PGWindowModeTransition::cFullScreen);
        Turns(app, 300);
        app.SetForegroundWindowMode(PGWindowModeTransition::cWindowed);
        Turns(app, 300);
        ASSERT_NE(app.mStageWindow, nullptr);
        EXPECT_EQ(app.mStageWindow->GetBounds(), window);
        EXPECT_TRUE(app.mStageWindow->IsActive()) << "the new stage window is selected";
        EXPECT_EQ(app.mFocusWindow, app.mStageWindow);
    }
    app.StopStage();
}

// Full screen covers the whole screen above a panel: no title bar, no frame, no panel rows.
TEST_F(StageWindowX11Test, AFullScreenWindowCoversTheWholeScreen) {
    Panel panel(40, "0xC00000");
    ASSERT_TRUE(panel.IsReady());
    MMNoActFactory noAct;
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &noAct, "Stage full screen"));
    PaintPattern(app.m2DOffscreen.Get());
    app.SetForegroundWindowMode(PGWindowModeTransition::cFullScreen);
    Turns(app, 800, [&] { return app.mStageWindow->IsActive(); });
    Turns(app, 500);
    ASSERT_NE(app.mStageWindow, nullptr);
    app.m2DDisplayServices.Get()->UpdateEntireScreen(nullptr);
    Turns(app, 300);

    XGeometry screen = GeometryOf("root");
    std::string id = StageWindowID("Stage full screen");
    ASSERT_FALSE(id.empty());
    XGeometry shown = GeometryOf(id);
    EXPECT_EQ(shown.x, 0);
    EXPECT_EQ(shown.y, 0);
    EXPECT_EQ(shown.width, screen.width);
    EXPECT_EQ(shown.height, screen.height);
    EXPECT_EQ(app.mStageWindow->GetBounds(),
              UUBoxBase<>(0, 0, int16_t(screen.height), int16_t(screen.width)));
    if (HasWindowManager()) {
        EXPECT_NE(Output("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"),
                  std::string::npos);
        EXPECT_NE(Output("xprop -id " + id + " _NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"),
                  std::string::npos)
            << "no frame";
    }

    // On the screen: the white margins of the centred stage reach every edge, the panel's
    // rows included, and the stage shows in the middle.
    const char* shotPath = std::getenv("VISTREL_FULL_SCREEN_SCREENSHOT");
    std::string png = shotPath ? std::string(shotPath) : TempPath("stage-full-screen.png");
    std::vector<unsigned char> shot = Screenshot("root", png);
    ASSERT_EQ(shot.size(), size_t(screen.width) * size_t(screen.height) * 3);
    auto at = [&](int v, int h) {
        const unsigned char* rgb = &shot[(size_t(v) * size_t(screen.width) + size_t(h)) * 3];
        return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    };
    const int corners[][2] = {{0, 0},
                              {0, screen.width - 1},
                              {screen.height - 1, 0},
                              {screen.height - 1, screen.width - 1},
                              {screen.height - 20, screen.width / 2}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(std::to_string(corner[0]) + "," + std::to_string(corner[1]));
        EXPECT_EQ(at(corner[0], corner[1]), 0x00FFFFFFu);
    }
    EXPECT_EQ(StageMismatches(app, shot), 0);
    app.StopStage();
}

// Leaving the window is seen: the stage control is left, the stale mouse input ends and the
// null events no longer repeat the last position; coming back starts it again.
TEST_F(StageWindowX11Test, LeavingTheWindowStopsTheStaleMouseInput) {
    MMNoActFactory noAct;
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &noAct, "Stage leaving"));
    UUBoxBase<> window = app.mStageWindow->GetBounds();
    PGStageControl* control = app.mStageWindow->mStageControl;
    auto moveTo = [&](int h, int v) {
        ASSERT_EQ(0,
                  RunCommand("xdotool mousemove " + std::to_string(h) + " " + std::to_string(v)));
    };
    ASSERT_NO_FATAL_FAILURE(moveTo(window.left + 40, window.top + 30));
    Turns(app, 1500, [&] {
        return app.mStaleInputIsMouse && app.mStaleMouseEvent.point == UUPointBase<>(30, 40);
    });
    ASSERT_TRUE(app.mStaleInputIsMouse);
    EXPECT_EQ(app.mStaleMouseEvent.point, UUPointBase<>(30, 40));

    ASSERT_NO_FATAL_FAILURE(moveTo(window.right + 200, window.bottom + 200));
    Turns(app, 1500, [&] { return !app.mStaleInputIsMouse; });
    EXPECT_FALSE(app.mStaleInputIsMouse) << "the stale mouse input ended";
    EXPECT_FALSE(control->mMouseInside);
    EXPECT_EQ(app.mMouseWindow, nullptr);
    Turns(app, 200);
    EXPECT_FALSE(app.mStaleInputIsMouse) << "null events do not bring it back";

    ASSERT_NO_FATAL_FAILURE(moveTo(window.left + 50, window.top + 20));
    Turns(app, 1500, [&] {
        return app.mStaleInputIsMouse && app.mStaleMouseEvent.point == UUPointBase<>(20, 50);
    });
    EXPECT_TRUE(control->mMouseInside);
    EXPECT_EQ(app.mStaleMouseEvent.point, UUPointBase<>(20, 50));
    app.StopStage();
}

// The window manager's close of the stage window ends the loop also while another window is
// active.
TEST_F(StageWindowX11Test, TheCloseOfAnInactiveStageWindowEndsTheLoop) {
    MMNoActFactory noAct;
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &noAct, "Stage inactive close"));
    MFWindowStyle style;
    style.bounds = UUBoxBase<>(400, 600, 500, 800);
    style.visible = true;
    style.hasCloseBox = true;
    style.title = UUFixedSizeString<256>("Stage other window");
    MFWindow* other = new MFWindow(style);
    SelectWindow(other->mWindowRef);
    Turns(app, 1500, [&] { return other->IsActive(); });
    ASSERT_TRUE(other->IsActive());
    ASSERT_FALSE(app.mStageWindow->IsActive());

    std::string id = StageWindowID("Stage inactive close");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_CLOSE_WINDOW + "' " + id));
    Turns(app, 2000, [&] { return app.GetExitFlag(); });
    EXPECT_TRUE(app.GetExitFlag());
    EXPECT_NE(app.mStageWindow, nullptr);
    other->Finalize();
    delete other;
    app.StopStage();
}

// The presses and releases of the stage's interpreter in order ("PR" a click), from its log.
std::string PressesAndReleases(const Log& log, const std::string& at) {
    std::string seen;
    for (const std::string& line : log) {
        unsigned flags = 0;
        if (std::sscanf(line.c_str(), "stage event %u", &flags) != 1)
            continue;
        if (flags & MMMouseEvent::cButtonPressed)
            seen += line.find(" at " + at) != std::string::npos ? "P" : "p";
        if (flags & MMMouseEvent::cButtonReleased)
            seen += "R";
    }
    return seen;
}

// Presses and releases that reach the desktop while the loop is busy (every stage pass lasts
// 300 ms, and all of a click's input arrives between two turns) all reach the stage's
// interpreter as clicks, in order: one click, two clicks in one turn, a press held over
// several turns, and a click that gives the window the focus (the pointer's focus without a
// window manager, the window manager's click to focus under one).
TEST_F(StageWindowX11Test, EveryClickGivenWhileTheLoopIsBusyReachesTheStage) {
    Log log;
    TestActFactory factory(&log, [&](TestAct* act) {
        act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(
            act->GetScene(),
            UUOwned<MMMouseInterpreter>(NewObject<RecordingInterpreter>(act, "stage", &log, true)),
            UUBoxBase<>(UUPointBase<>(), kStageSize), 1));
    });
    RecordingStageHost app;
    ASSERT_NO_FATAL_FAILURE(StartInFront(app, &factory, "Stage busy clicks"));
    MMTaskGroup* group = app.GetStage()->GetTaskGroup();
    UURefCount<UUCallback> busy;
    busy = UURefCount<UUCallback>(new BusyPassTask(group, 300, &busy));
    group->ScheduleImmediately(busy);
    UUBoxBase<> window = app.mStageWindow->GetBounds();
    UUPointBase<> stage = app.mStageWindow->mStageControl->GetBounds().GetTopLeft();
    const std::string inside = std::to_string(window.left + stage.h + 60) + " " +
                               std::to_string(window.top + stage.v + 50);
    const std::string outside =
        std::to_string(window.right + 200) + " " + std::to_string(window.bottom + 200);

    struct Case {
        const char* name;
        const char* input; // xdotool's, after the pointer has moved over the stage
        const char* expected;
        bool focusElsewhere;
    } const cases[] = {
        {"one click", "click 1", "PR", false},
        {"two clicks in one turn", "click --repeat 2 --delay 40 1", "PRPR", false},
        {"a press held over turns", "mousedown 1 sleep 0.8 mouseup 1", "PR", false},
        {"a click that gives the focus", "click 1", "PR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FocusElsewhere> other;
        if (c.focusElsewhere) {
            ASSERT_EQ(0, RunCommand("xdotool mousemove " + outside));
            other = std::make_unique<FocusElsewhere>(window.right + 150, window.bottom + 150);
            ASSERT_TRUE(other->IsReady());
            Turns(app, 3000, [&] { return !app.mIsInFront; });
            ASSERT_FALSE(app.mIsInFront) << "the other window has the focus";
        }
        Turns(app, 600);
        log.clear();
        ASSERT_EQ(0, RunCommand("xdotool mousemove " + inside + " " + c.input));
        std::string expected = c.expected;
        Turns(app, 5000,
              [&] { return PressesAndReleases(log, "50,60").size() >= expected.size(); });
        EXPECT_EQ(expected, PressesAndReleases(log, "50,60"));
    }
    app.StopStage();
}

} // namespace
