// The capture controller in a stage window on the GTK desktop under a virtual X server,
// with the simulated camera: the live picture moves inside the display box while the
// stage's own pixels stay everywhere else (also after the offscreen is copied over the
// box), a snapshot takes a frame newer than the one shown before it, and the camera's
// control file's "press" and "unplug" reach the button and unplug callbacks once each.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "CameraSettingsDialog.h"
#include "EventManager.h"
#include "EventManagerGtk.h"
#include "FrameCounter.h"
#include "MM2DOffscreen.h"
#include "MMActFactory.h"
#include "PG2DDisplayServices.h"
#include "PGApplication.h"
#include "PGStageControl.h"
#include "PGStageWindow.h"
#include "RUVideoCaptureControl.h"
#include "ShellCommand.h"
#include "SimulatedCamera.h"
#include "UUBitmap.h"
#include "WindowManager.h"

namespace {

using test_support::Output;

using Clock = std::chrono::steady_clock;

const UUDeltaBase<> kStageSize(300, 420);
const UUPointBase<> kWindowPlace(100, 150);
const UUPointBase<> kBoxInStage(40, 60);
const UUDeltaBase<> kBoxSize(240, 320);
constexpr uint32_t kStageColour = 0x00304878;

struct Counter : UUCallback {
    explicit Counter(int& count) : mCount(count) {}
    void Callback() override { ++mCount; }
    int& mCount;
};

class CaptureControlX11Test : public ::testing::Test {
protected:
    CaptureControlX11Test()
        : mApp(nullptr, "NoSuchResources.rsrc", kStageSize, PGWindowModeTransition::cWindowed,
               PGWindowModeTransition::cWindowed) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY") || !std::getenv("VISTREL_SIMULATED_CAMERA"))
            GTEST_SKIP() << "runs under xvfb-run with the simulated camera (ctest)";
        ASSERT_TRUE(StartDesktop());
        mApp.mIsInFront = true;
        mApp.mHasSavedWindowLocation = true;
        mApp.mSavedWindowLocation = kWindowPlace;
        mApp.SetStageWindowTitle(UUFixedSizeString<256>("Capture control test"));
        ASSERT_TRUE(mApp.StartUpStage(&mNoAct));
        ASSERT_NE(mApp.mStageWindow, nullptr);
        mApp.mPulseTaskManager->Start();
        SelectWindow(mApp.mStageWindow->mWindowRef);
        Turns(800, [&] { return mApp.mStageWindow->IsActive(); });
        mApp.m2DOffscreen->DrawRectangle(UUBoxBase<>(0, 0, kStageSize.v, kStageSize.h),
                                         UUPixelFormat_XRGB{kStageColour});
        mApp.m2DDisplayServices->UpdateEntireScreen(nullptr);
        StartCamera();
    }

    void TearDown() override {
        if (!std::getenv("DISPLAY") || !std::getenv("VISTREL_SIMULATED_CAMERA"))
            return;
        mControl.reset();
        mConfiguration.reset();
        mApp.StopStage();
        StopDesktop();
        Tell("plug");
    }

    void StartCamera() {
        mConfiguration = std::make_unique<RUVideoConfiguration>(false);
        ASSERT_TRUE(mConfiguration->SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name(SimulatedCamera::cCardName), {480, 640}));
        VDSetCaptureSize(SGGetVideoDigitizerComponent(mConfiguration->GetVideoChannel()), 640, 480);
        mControl = std::make_unique<RUVideoCaptureControl>();
        UUPointBase<> stage = mApp.mStageWindow->mStageControl->GetBounds().GetTopLeft();
        mBox = UUBoxBase<>(
            UUPointBase<>(int16_t(stage.v + kBoxInStage.v), int16_t(stage.h + kBoxInStage.h)),
            kBoxSize);
        RUVideoCaptureControl::Point location(mBox.top, mBox.left);
        ASSERT_EQ(mControl->Initialize(mApp.mStageWindow->mWindowRef, location, *mConfiguration),
                  0);
        mControl->SetHardwareButtonPressCallback(UUOwned<UUCallback>(new Counter(mPresses)));
        mControl->SetUnplugCallback(UUOwned<UUCallback>(new Counter(mUnplugs)));
        ASSERT_EQ(mControl->SetSize(kBoxSize), 0);
        ASSERT_EQ(mControl->Start(), 0);
        mControl->SetVisibility(MMVisibility(1));
    }

    void Turns(
        int milliseconds, const std::function<bool()>& done = [] { return false; }) {
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end && !done())
            mApp.ProcessOneEvent(everyEvent);
    }

    // Writes a line into the simulated camera's control file.
    static void Tell(const std::string& command) {
        std::string path = SimulatedCamera::DefaultControlPath();
        ASSERT_EQ(0, std::system(("echo " + command + " > '" + path + "'").c_str()));
    }

    // The window as the X server shows it: RGB bytes, and a PNG at path.
    std::vector<unsigned char> Screenshot(const std::string& png) {
        std::string id = Output("xdotool search --name '^Capture control test$' | head -1");
        EXPECT_FALSE(id.empty());
        std::string raw = png + ".rgb";
        EXPECT_EQ(0, std::system(("import -window " + id + " '" + png + "'").c_str()));
        EXPECT_EQ(0, std::system(("convert '" + png + "' -depth 8 'rgb:" + raw + "'").c_str()));
        std::ifstream in(raw, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    uint32_t ShotPixel(const std::vector<unsigned char>& shot, int v, int h) {
        size_t width = size_t(mApp.mStageWindow->GetBounds().GetWidth());
        const unsigned char* rgb = &shot[(size_t(v) * width + size_t(h)) * 3];
        return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }

    // Stage pixels outside the box that are not the stage's colour, and box pixels that are.
    void CountPixels(const std::vector<unsigned char>& shot, int* strayOutside, int* stageInBox) {
        UUPointBase<> stage = mApp.mStageWindow->mStageControl->GetBounds().GetTopLeft();
        *strayOutside = *stageInBox = 0;
        for (int v = stage.v; v < stage.v + kStageSize.v; ++v)
            for (int h = stage.h; h < stage.h + kStageSize.h; ++h) {
                bool inBox = v >= mBox.top && v < mBox.bottom && h >= mBox.left && h < mBox.right;
                bool stageColour = ShotPixel(shot, v, h) == kStageColour;
                *strayOutside += !inBox && !stageColour;
                *stageInBox += inBox && stageColour;
            }
    }

    // The counter of the frame now shown in the box, read from the window's own pixels.
    long ShownCounter() {
        int32_t rowBytes = 0;
        uint32_t* pixels = GetWindowPixels(mApp.mStageWindow->mWindowRef, &rowBytes);
        const uint32_t* corner = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + size_t(mBox.top) * size_t(rowBytes) +
            size_t(mBox.left) * 4);
        return frame_counter::Read(corner, size_t(rowBytes), 480, 0.5);
    }

    std::string ShotPath(const char* name) {
        const char* folder = std::getenv("VISTREL_SCREENSHOT_DIR");
        return (folder ? std::string(folder) + "/" : ::testing::TempDir()) + name;
    }

    MMNoActFactory mNoAct;
    PGApplication mApp;
    std::unique_ptr<RUVideoConfiguration> mConfiguration;
    std::unique_ptr<RUVideoCaptureControl> mControl;
    UUBoxBase<> mBox;
    int mPresses = 0;
    int mUnplugs = 0;
};

TEST_F(CaptureControlX11Test, LivePictureMovesInsideTheDisplayBoxOnly) {
    Turns(1000);
    std::vector<unsigned char> first = Screenshot(ShotPath("camera-preview-1.png"));
    Turns(500);
    std::vector<unsigned char> second = Screenshot(ShotPath("camera-preview-2.png"));
    size_t expected = size_t(mApp.mStageWindow->GetBounds().GetHeight()) *
                      size_t(mApp.mStageWindow->GetBounds().GetWidth()) * 3;
    ASSERT_EQ(first.size(), expected);
    ASSERT_EQ(second.size(), expected);
    int stray = 0, stageInBox = 0;
    CountPixels(second, &stray, &stageInBox);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(stageInBox, 0);
    int moved = 0;
    for (int v = mBox.top; v < mBox.bottom; ++v)
        for (int h = mBox.left; h < mBox.right; ++h)
            moved += ShotPixel(first, v, h) != ShotPixel(second, v, h);
    EXPECT_GT(moved, kBoxSize.v * kBoxSize.h / 20);

    // A copy of the whole offscreen does not cover the live picture, even while no new
    // frame comes.
    SGPause(mConfiguration->GetGrabber(), 1);
    mApp.m2DDisplayServices->UpdateEntireScreen(nullptr);
    Turns(300);
    std::vector<unsigned char> third = Screenshot(ShotPath("camera-preview-3.png"));
    CountPixels(third, &stray, &stageInBox);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(stageInBox, 0);

    // A hidden preview leaves the window's own pixels to the next copy.
    SGPause(mConfiguration->GetGrabber(), 0);
    mControl->SetVisibility(MMVisibility(0));
    mApp.m2DDisplayServices->UpdateEntireScreen(nullptr);
    Turns(300);
    std::vector<unsigned char> fourth = Screenshot(ShotPath("camera-preview-hidden.png"));
    CountPixels(fourth, &stray, &stageInBox);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(stageInBox, kBoxSize.v * kBoxSize.h);
}

// A covered box (a panel over the live picture) is left to the stage's copies while new
// frames come, and the whole picture is drawn again once the cover is taken away.
TEST_F(CaptureControlX11Test, ACoveredBoxIsLeftToTheStage) {
    // The window's own pixels of the stage's colour inside and outside the covered part.
    auto count = [&](const UUBoxBase<>& covered, int* stageInCover, int* stageElsewhere) {
        int32_t rowBytes = 0;
        const uint32_t* pixels = GetWindowPixels(mApp.mStageWindow->mWindowRef, &rowBytes);
        *stageInCover = *stageElsewhere = 0;
        for (int v = mBox.top; v < mBox.bottom; ++v)
            for (int h = mBox.left; h < mBox.right; ++h) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(
                    reinterpret_cast<const uint8_t*>(pixels) + size_t(v) * size_t(rowBytes));
                bool stage = (row[h] & 0xFFFFFF) == kStageColour;
                bool inCover = covered.Contains(UUPointBase<>(int16_t(v), int16_t(h)));
                *(inCover ? stageInCover : stageElsewhere) += stage;
            }
    };
    // Over the left part of the box and beyond its top and left edges.
    const UUBoxBase<> cover(int16_t(mBox.top - 10), int16_t(mBox.left - 10),
                            int16_t(mBox.top + 100), int16_t(mBox.left + 120));
    UUBoxBase<> inside = cover;
    inside.Clip(mBox);
    Turns(600);
    mControl->SetCoveredBox(cover);
    mApp.m2DDisplayServices->UpdateEntireScreen(nullptr);
    Turns(300);
    int stageInCover = 0, stageElsewhere = 0;
    count(cover, &stageInCover, &stageElsewhere);
    EXPECT_EQ(stageInCover, inside.GetHeight() * inside.GetWidth());
    EXPECT_EQ(stageElsewhere, 0);

    mControl->SetCoveredBox(UUBoxBase<>());
    Turns(300);
    count(cover, &stageInCover, &stageElsewhere);
    EXPECT_EQ(stageInCover, 0);
    EXPECT_EQ(stageElsewhere, 0);
    Screenshot(ShotPath("camera-preview-uncovered.png"));
}

TEST_F(CaptureControlX11Test, SnapshotIsNewerThanTheShownFrame) {
    Turns(600);
    long shown = ShownCounter();
    ASSERT_GE(shown, 0);
    auto offscreen =
        MM2DOffscreen::Create(32, UUBoxBase<>(0, 0, 480, 640), UUBoxBase<>(), UUPalette());
    ASSERT_EQ(mControl->Snapshot(offscreen.Get()), 0);
    UUBitmap bitmap;
    offscreen->FillInUnclippedBitmap(&bitmap);
    long grabbed = frame_counter::Read(reinterpret_cast<const uint32_t*>(bitmap.GetBaseAddress()),
                                       size_t(bitmap.GetRowBytes()), 480, 1);
    EXPECT_GT(grabbed, shown);
}

TEST_F(CaptureControlX11Test, PressAndUnplugReachTheCallbacksOnce) {
    Turns(300);
    Tell("press");
    Turns(1500, [&] { return mPresses > 0; });
    Turns(300);
    EXPECT_EQ(mPresses, 1);
    Tell("unplug");
    Turns(1500, [&] { return mUnplugs > 0; });
    Turns(300);
    EXPECT_EQ(mUnplugs, 1);
    EXPECT_EQ(mPresses, 1);
}

} // namespace

namespace {

// Shell text that waits up to 10 s for the window $id to be hidden or destroyed, and
// destroys it when it stays.
std::string GoneOrClosedScript() {
    return "for i in $(seq 100); do xwininfo -id $id 2>/dev/null | grep -q IsViewable || "
           "exit 0; sleep 0.1; done; xdotool windowclose $id";
}

// The camera's own settings dialog of its V4L2 controls, shown, photographed and cancelled
// with real X input: the controls keep the values found.
TEST(CameraSettingsDialogX11Test, ShowsTheControlsAndCancels) {
    if (!std::getenv("DISPLAY") || !std::getenv("VISTREL_SIMULATED_CAMERA"))
        GTEST_SKIP() << "runs under xvfb-run with the simulated camera (ctest)";
    RUVideoConfiguration configuration(false);
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
        RUVideoConfiguration::Name(SimulatedCamera::cCardName), {480, 640}));
    VideoDigitizerComponent digitizer =
        SGGetVideoDigitizerComponent(configuration.GetVideoChannel());
    int32_t brightness = 99;
    ASSERT_EQ(VDGetControl(digitizer, V4L2_CID_BRIGHTNESS, &brightness), 0);
    const char* folder = std::getenv("VISTREL_SCREENSHOT_DIR");
    std::string png =
        (folder ? std::string(folder) + "/" : ::testing::TempDir()) + "camera-settings-dialog.png";
    // In the background: once the dialog is up, photograph it, give it the keyboard (the
    // pointer over it, as a window manager's focus follows it), press Right on the focused
    // slider (applied at once) and Escape (Cancel) once; when the dialog has not closed 10 s
    // later, the window is destroyed, which fails the test instead of hanging it.
    std::string script =
        "(" + test_support::FindWindowScript("id", "^Camera Settings$", 30) +
        "sleep 1; import -window $id '" + png +
        "'; "
        "xdotool mousemove --window $id 5 5 windowfocus --sync $id && sleep 0.3 && "
        "xdotool key Right Right Escape; " +
        GoneOrClosedScript() + ") &";
    ASSERT_EQ(0, std::system(script.c_str()));
    EXPECT_EQ(RunCameraSettingsDialog(digitizer, "Camera Settings"), userCanceledErr);
    int32_t after = 99;
    ASSERT_EQ(VDGetControl(digitizer, V4L2_CID_BRIGHTNESS, &after), 0);
    EXPECT_EQ(after, brightness);
}

} // namespace

namespace {

// A quit asked while the camera's settings dialog waits for an answer (SIGTERM at logout)
// cancels it at once, and stays queued for the program's loop; were it not heard, the
// dialog is cancelled by keys after a while, which fails the test instead of hanging it.
TEST(CameraSettingsDialogX11Test, AQuitCancelsIt) {
    if (!std::getenv("DISPLAY") || !std::getenv("VISTREL_SIMULATED_CAMERA"))
        GTEST_SKIP() << "runs under xvfb-run with the simulated camera (ctest)";
    RUVideoConfiguration configuration(false);
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
        RUVideoConfiguration::Name(SimulatedCamera::cCardName), {480, 640}));
    VideoDigitizerComponent digitizer =
        SGGetVideoDigitizerComponent(configuration.GetVideoChannel());
    // Were the quit not heard: after 5 s, the dialog is destroyed, which fails the test
    // instead of hanging it (the newest window of the title: the one of the test above may
    // still be listed at first).
    ASSERT_EQ(0, std::system("(sleep 5; id=$(xdotool search --onlyvisible --name "
                             "'^Camera Settings$' 2>/dev/null | tail -1); "
                             "[ -n \"$id\" ] && xdotool windowclose $id) >/dev/null 2>&1 &"));
    PostQuitAppleEvent();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunCameraSettingsDialog(digitizer, "Camera Settings"), userCanceledErr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(IsQuitPending());
    EventRecord event;
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &event));
    AEProcessAppleEvent(&event); // no handler: only taken off the queue
}

} // namespace
