// The program's start into its live screen on a virtual X server: with the simulated camera
// the moving picture fills the preview area soon after the intro ends (the program's own
// timing lines say how soon), the rest of the stage is the live screen, "unplug" shows the
// no-live-feed screen and "plug" brings the picture back by itself; without any camera the
// no-camera notice shows and the no-live-feed screen follows.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "LiveScreen.h"
#include "ProgramDriver.h"

namespace {

using namespace program_driver;
using namespace program_driver::live_screen;

// Inside the preview area (12, 12) to (652, 492), clear of its edge.
constexpr Rect cPreview{22, 22, 620, 460};

// A bound that only a gross delay exceeds: the goal itself (300 ms in the optimized build)
// is measured by bench_desktop_launch on a quiet machine, while these suites share the
// processor with the other tests. The sanitizer build draws its frames several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr long cFirstFrameBound = 2000;
#else
constexpr long cFirstFrameBound = 1000;
#endif

class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sLive = DataScreen("live-still");
        sNoCamera = DataScreen("live-no-camera");
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_EQ(sLive.width, cStageWidth) << "the data's drawing of the live screen";
        ASSERT_EQ(sNoCamera.width, cStageWidth) << "the data's drawing without a camera";
    }

    // The area of the stage looks as the data draw it.
    static bool Matches(const Image& stage, const Image& drawing, Rect area) {
        return ChangedFraction(stage, drawing, area, 24) < 0.02;
    }
    // Two shots of the stage some time apart show a changing picture in the preview area.
    static bool PictureMoves(const std::string& window, const std::string& name) {
        return WaitUntil(
            [&] {
                Image first = StageShot(window, name + "-1");
                Sleep(250);
                Image second = StageShot(window, name + "-2");
                return !Matches(second, sNoCamera, cPreview) &&
                       ChangedFraction(first, second, cPreview) > 0.001;
            },
            10000);
    }
    // The buttons as the live picture has them: snapshot, image adjustments and full screen
    // on.
    static bool ShowsLiveButtons(const std::string& window, const std::string& name) {
        if (!MovePointerAside(window))
            return false;
        return WaitUntil([&] { return Matches(StageShot(window, name), sLive, cButtons); }, 5000);
    }
    static bool ShowsNoLiveFeed(const std::string& window, const std::string& name) {
        return WaitUntil([&] { return Matches(StageShot(window, name), sNoCamera, cPreview); },
                         10000);
    }
    static void Quit(Program& program, const std::string& window) {
        ExpectQuitFromThePicture(program, window, 20000);
    }

    static Image sLive;
    static Image sNoCamera;
};

Image StartupTest::sLive;
Image StartupTest::sNoCamera;

TEST_F(StartupTest, StartsIntoTheMovingPictureAndFollowsTheCameraOutAndIn) {
    Program program({true, "", {{"VISTREL_LOG_TIMES", "1"}}, ""});
    std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << program.ErrorOutput();
    ASSERT_TRUE(WaitUntil(
        [&] { return TimingOf(program.StandardOutput(), "first frame drawn") >= 0; }, 20000))
        << program.StandardOutput();
    ASSERT_TRUE(PictureMoves(window, "startup-live"));
    EXPECT_TRUE(ShowsLiveButtons(window, "startup-live"));
    std::string output = program.StandardOutput();
    long introEnd = TimingOf(output, "intro end");
    long firstFrame = TimingOf(output, "first frame drawn");
    ASSERT_GE(introEnd, 0) << output;
    std::printf("intro end to first frame drawn: %ld ms\n", firstFrame - introEnd);
    RecordProperty("first_frame_ms", int(firstFrame - introEnd));
    EXPECT_LE(firstFrame - introEnd, cFirstFrameBound);

    ASSERT_TRUE(program.Camera("unplug"));
    EXPECT_TRUE(ShowsNoLiveFeed(window, "startup-unplugged"));
    ASSERT_TRUE(program.Camera("plug"));
    EXPECT_TRUE(PictureMoves(window, "startup-plugged")) << "the picture comes back by itself";
    EXPECT_TRUE(ShowsLiveButtons(window, "startup-plugged")) << "the buttons are back";
    Quit(program, window);
}

TEST_F(StartupTest, WithoutCameraShowsTheNoticeThenTheNoLiveFeedScreen) {
    Program program({false, "", {}, ""});
    std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << program.ErrorOutput();
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(program.Pid()).size() >= 2; }, 20000))
        << "the no-camera notice";
    Sleep(300);
    RunCommand("import -window root '" + ShotPath("startup-no-camera-notice") + "'");
    ASSERT_EQ(0, RunCommand("xdotool key Return"));
    EXPECT_TRUE(WaitUntil([&] { return WindowsOf(program.Pid()).size() == 1; }, 5000));
    EXPECT_TRUE(ShowsNoLiveFeed(window, "startup-no-camera"));
    Quit(program, window);
}

} // namespace
