// The camera's hot plug and the session's end in the running program on a virtual X server:
// the camera unplugged in the moment a snapshot is taken, or while recording, and then
// plugged in again brings the moving picture back with no click; SIGTERM (logout, shutdown)
// while recording finishes the movie, and while a message box is open ends the program
// cleanly within two seconds.
#include <signal.h>

#include <chrono>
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
// The snapshot button's box.
constexpr Rect cSnapshotButton{781, 51, 70, 70};
// Blank stage below the preview area, where the pointer covers nothing that is sampled.
constexpr int cRestH = 330;
constexpr int cRestV = 515;

constexpr int cQuitBound = 2000;

// One click at a stage point, the pointer resting there first and the button held a moment,
// so that a busy program sees the press and the release apart.
bool ClickAndHold(const std::string& window, int h, int v) {
    auto [x, y] = StagePoint(window, h, v);
    return RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                      std::to_string(y) + " sleep 0.5 mousedown 1 sleep 0.15 mouseup 1") == 0;
}

class HotPlugTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sNoCamera = DataScreen("live-no-camera"); }
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_EQ(sNoCamera.width, cStageWidth) << "the data's drawing without a camera";
    }

    static bool WaitForStage(const std::string& window, const std::string& name,
                             bool (*condition)(const Image&)) {
        return WaitUntil([&] { return condition(StageShot(window, name)); }, cStepTimeout);
    }
    // Two shots of the stage some time apart show a changing picture in the preview area,
    // which is not the no-live-feed screen.
    static bool PictureMoves(const std::string& window, const std::string& name, int bound) {
        return WaitUntil(
            [&] {
                Image first = StageShot(window, name + "-1");
                Sleep(250);
                Image second = StageShot(window, name + "-2");
                return ChangedFraction(second, sNoCamera, cPreview, 24) >= 0.02 &&
                       ChangedFraction(first, second, cPreview) > 0.001;
            },
            bound);
    }
    // The snapshot button as the data draw it without a camera: shown and off.
    static bool SnapshotButtonOff(const Image& stage) {
        return ChangedFraction(stage, sNoCamera, cSnapshotButton, 24) < 0.02;
    }
    // From the start of the program: the video mode chosen and a recording begun, its movie
    // on disk.
    static void StartRecording(const Program& program, const std::string& window,
                               const std::string& movie) {
        ASSERT_FALSE(window.empty()) << program.ErrorOutput();
        ASSERT_TRUE(MovePointerAside(window));
        ASSERT_TRUE(WaitUntil([&] { return IsLiveScreenWaiting(StageShot(window, "hotplug-now")); },
                              cStartTimeout))
            << program.ErrorOutput();
        ASSERT_TRUE(ClickAndHold(window, cVideoModeH, cModeV));
        ASSERT_TRUE(WaitForStage(window, "hotplug-video", IsStartFace)) << "the video mode";
        ASSERT_TRUE(ClickAndHold(window, cCaptureButtonH, cCaptureButtonV));
        ASSERT_TRUE(WaitForStage(window, "hotplug-recording", IsStopFace)) << "recording";
        ASSERT_TRUE(WaitUntil([&] { return FileSize(movie) > 0; }, cStepTimeout));
    }
    static bool SaysUnplugged(const Program& program) {
        return program.StandardOutput().find("HARDWARE PLUG/UNPLUG: 1") != std::string::npos;
    }

    static Image sNoCamera;
};

Image HotPlugTest::sNoCamera;

TEST_F(HotPlugTest, UnplugDuringASnapshotThenAPlugBringsThePictureBack) {
    Program program;
    std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << program.ErrorOutput();
    ASSERT_TRUE(MovePointerAside(window));
    ASSERT_TRUE(WaitUntil([&] { return IsLiveScreenWaiting(StageShot(window, "hotplug-now")); },
                          cStartTimeout))
        << program.ErrorOutput();
    ASSERT_TRUE(PictureMoves(window, "hotplug-live", cStepTimeout));

    // The pointer rests on the snapshot button; its click and the unplug go out together.
    auto [x, y] = StagePoint(window, cCaptureButtonH, cCaptureButtonV);
    ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                            std::to_string(y)));
    Sleep(300);
    ASSERT_EQ(0, RunCommand("xdotool click 1"));
    ASSERT_TRUE(program.Camera("unplug"));
    auto [restX, restY] = StagePoint(window, cRestH, cRestV);
    ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window + " " + std::to_string(restX) +
                            " " + std::to_string(restY)));

    // The unplug is handled; a grab that it broke shows its notice, which Return answers.
    bool noticeAnswered = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!noticeAnswered && WindowsOf(program.Pid()).size() >= 2) {
                Sleep(300);
                RunCommand("import -window root '" + ShotPath("hotplug-snapshot-notice") + "'");
                RunCommand("xdotool key Return");
                noticeAnswered = true;
            }
            return SaysUnplugged(program) && WindowsOf(program.Pid()).size() == 1;
        },
        cStepTimeout))
        << program.StandardOutput();
    EXPECT_TRUE(WaitUntil([&] { return SnapshotButtonOff(StageShot(window, "hotplug-unplugged")); },
                          cStepTimeout))
        << "no camera: the snapshot button is off";
    std::printf("snapshot grab %s by the unplug\n", noticeAnswered ? "broken" : "not broken");

    // Only the camera's return: nothing is clicked.
    ASSERT_TRUE(program.Camera("plug"));
    EXPECT_TRUE(PictureMoves(window, "hotplug-plugged", cStepTimeout))
        << "the picture comes back by itself\n"
        << program.StandardOutput();
    EXPECT_TRUE(IsLiveScreenWaiting(StageShot(window, "hotplug-plugged")));

    ExpectQuitFromThePicture(program, window, 20000);
}

// The camera goes while recording: the recording ends as the camera's loss, with no notice
// (camera start-up finds no camera rather than failing to start one), and the camera's
// return starts the picture with the capture toggle on its start face.
TEST_F(HotPlugTest, UnplugDuringARecordingThenAPlugBringsThePictureBack) {
    Program program({true, "[Preferences]\nVideoCaptureMaxRecordingTime=30\n", {}, ""});
    std::string window = MainWindow();
    const std::string movie = program.VideoFolder() + "/mov0001.mov";
    ASSERT_NO_FATAL_FAILURE(StartRecording(program, window, movie));
    Sleep(1000);

    ASSERT_TRUE(program.Camera("unplug"));
    ASSERT_TRUE(WaitUntil(
        [&] { return SaysUnplugged(program) && !IsStopFace(StageShot(window, "hotplug-lost")); },
        cStepTimeout))
        << program.StandardOutput();
    EXPECT_FALSE(WaitUntil([&] { return WindowsOf(program.Pid()).size() >= 2; }, 3000))
        << "no notice";
    Shot(window, "hotplug-recording-lost");
    EXPECT_GT(FileSize(movie), 0) << "the movie so far is kept";

    ASSERT_TRUE(program.Camera("plug"));
    EXPECT_TRUE(PictureMoves(window, "hotplug-recording-plugged", cStepTimeout))
        << "the picture comes back by itself";
    EXPECT_TRUE(IsStartFace(StageShot(window, "hotplug-recording-plugged")))
        << "the capture toggle waits on its start face";

    ExpectQuitFromThePicture(program, window, 20000);
}

// SIGTERM while recording ends the program as its quit does: the movie is finished and
// reads.
TEST_F(HotPlugTest, SigtermWhileRecordingFinishesTheMovie) {
    if (RunCommand("ffprobe -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no ffprobe to read the movie with";
    Program program({true, "[Preferences]\nVideoCaptureMaxRecordingTime=30\n", {}, ""});
    std::string window = MainWindow();
    const std::string movie = program.VideoFolder() + "/mov0001.mov";
    ASSERT_NO_FATAL_FAILURE(StartRecording(program, window, movie));
    Sleep(2000);

    ASSERT_EQ(0, ::kill(program.Pid(), SIGTERM));
    EXPECT_EQ(0, program.WaitForExit(20000)) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
    long frames = std::atol(Output("ffprobe -v error -count_frames -select_streams v:0 "
                                   "-show_entries stream=nb_read_frames -of default=nw=1:nk=1 '" +
                                   movie + "' 2>/dev/null")
                                .c_str());
    EXPECT_GT(frames, 0) << "the movie reads";
}

TEST_F(HotPlugTest, SigtermWithAMessageBoxOpenEndsTheProgramWithinTwoSeconds) {
    Program program({false, "", {}, ""});
    std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << program.ErrorOutput();
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(program.Pid()).size() >= 2; }, 20000))
        << "the no-camera notice";
    Sleep(300);
    RunCommand("import -window root '" + ShotPath("hotplug-notice-before-sigterm") + "'");

    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(0, ::kill(program.Pid(), SIGTERM));
    EXPECT_EQ(0, program.WaitForExit(cQuitBound)) << program.ErrorOutput();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent)
                    .count();
    std::printf("SIGTERM to exit: %ld ms\n", long(took));
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

} // namespace
