// What the person chooses reaches the simulated camera, on a virtual X server with real
// input: raising the brightness in the image adjustments panel brightens the live picture
// beside it, and a recording at the chosen 640 × 480 is a 640 × 480 movie.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "LiveScreen.h"
#include "ProgramDriver.h"

namespace {

using namespace program_driver;
using namespace program_driver::live_screen;

// The image adjustments button on the live screen, the brightness slider's thumb in its
// panel, and the panel's OK button.
constexpr int cAdjustmentsButtonH = 816;
constexpr int cAdjustmentsButtonV = 147;
constexpr int cBrightnessThumbH = 200;
constexpr int cBrightnessThumbV = 88;
constexpr int cAdjustmentsOKH = 256;
constexpr int cAdjustmentsOKV = 485;
// Parts of the video mode's, the capture toggle's and the image adjustments' buttons that
// their hover faces change.
constexpr Rect cVideoModeFace{770, 15, 12, 22};
constexpr Rect cCaptureButtonFace{786, 56, 60, 60};
constexpr Rect cAdjustmentsButtonFace{770, 136, 10, 22};

constexpr int cRecordingSeconds = 3;

// The mean over the area of each pixel's weakest channel. The camera's bars are white and
// colours of full channels (at least one of them 0), moving sideways: a stretch of them has
// a low mean wherever they stand, a brightened one (no channel below half) a high one.
double WeakestChannel(const Image& stage, Rect area) {
    Image part = Crop(stage, area);
    double sum = 0;
    for (std::size_t at = 0; at + 2 < part.rgb.size(); at += 3)
        sum += std::min({static_cast<unsigned char>(part.rgb[at]),
                         static_cast<unsigned char>(part.rgb[at + 1]),
                         static_cast<unsigned char>(part.rgb[at + 2])});
    return part.rgb.empty() ? 0 : sum / double(part.rgb.size() / 3);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = MissingForMovies();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }

    // Starts the program and waits for the live picture's waiting state.
    bool StartLive(const std::string& preferences) {
        ProgramOptions options;
        options.preferences = preferences;
        return StartToLiveScreen(options, "camera-now", program, window, stage);
    }
    // Polls screenshots of the stage until the condition holds; the last one is kept.
    bool WaitForStage(const std::function<bool(const Image&)>& condition, int milliseconds,
                      const std::string& shot = "camera-now") {
        return WaitForStageShot(window, shot, stage, condition, milliseconds);
    }
    // Points at a stage point, waits until the button there shows its hover face (the
    // program has the pointer), then clicks.
    bool PointAndClick(int h, int v, Rect face) {
        Image before = StageShot(window, "camera-before-pointing");
        auto [x, y] = StagePoint(window, h, v);
        if (RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                       std::to_string(y)) != 0 ||
            !WaitForStage(
                [&](const Image& now) { return ChangedFraction(now, before, face) > 0.2; },
                cStepTimeout, "camera-pointing"))
            return false;
        return RunCommand("xdotool click 1") == 0;
    }
    // Drags the pointer on the stage from one point to another, pressed all the way.
    bool Drag(int fromH, int fromV, int toH, int toV) {
        auto [x, y] = StagePoint(window, fromH, fromV);
        auto [x2, y2] = StagePoint(window, toH, toV);
        std::string to = std::to_string(x2) + " " + std::to_string(y2);
        return RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                          std::to_string(y) + " mousedown 1 sleep 0.3 mousemove --window " +
                          window + " " + std::to_string((x + x2) / 2) + " " + std::to_string(y) +
                          " sleep 0.3 mousemove --window " + window + " " + to +
                          " sleep 0.3 mouseup 1") == 0;
    }
    void ExpectCleanQuit() { ExpectQuitWithCtrlQ(*program, window); }

    std::unique_ptr<Program> program;
    std::string window;
    Image stage;
};

TEST_F(CameraTest, BrightnessInTheAdjustmentsPanelBrightensTheLivePicture) {
    ASSERT_TRUE(StartLive("")) << program->ErrorOutput();
    ASSERT_TRUE(PointAndClick(cAdjustmentsButtonH, cAdjustmentsButtonV, cAdjustmentsButtonFace));
    // The panel covers the picture's left part: its right part is the picture alone.
    Image drawing = DataScreen("dialog-adjustments-zr2");
    ASSERT_TRUE(WaitForStage(
        [&](const Image& now) {
            return ChangedFraction(now, drawing, cAdjustmentsTitle, 24) < 0.05;
        },
        cStepTimeout, "camera-adjustments-open"))
        << "the panel opens";
    double before = WeakestChannel(StageShot(window, "camera-brightness-before"), cPreviewRight);
    ASSERT_LT(before, 100) << "the bars at the camera's own brightness";
    ASSERT_TRUE(
        Drag(cBrightnessThumbH, cBrightnessThumbV, cBrightnessThumbH + 200, cBrightnessThumbV));
    EXPECT_TRUE(
        WaitForStage([&](const Image& now) { return WeakestChannel(now, cPreviewRight) > 110; },
                     cStepTimeout, "camera-brightness-after"))
        << "the picture brightens: " << before << " before, "
        << WeakestChannel(stage, cPreviewRight) << " now";
    ASSERT_TRUE(ClickStage(window, cAdjustmentsOKH, cAdjustmentsOKV));
    EXPECT_TRUE(WaitForStage(
        [&](const Image& now) {
            return ChangedFraction(now, drawing, cAdjustmentsTitle, 24) > 0.3;
        },
        cStepTimeout, "camera-adjustments-closed"))
        << "OK closes the panel";
    ExpectCleanQuit();
}

TEST_F(CameraTest, ARecordingAtTheChosen640x480Is640x480) {
    ASSERT_TRUE(StartLive("[Preferences]\nCameraResolution=1\nVideoCaptureMaxRecordingTime=" +
                          std::to_string(cRecordingSeconds) + "\n"))
        << program->ErrorOutput();
    ASSERT_TRUE(PointAndClick(cVideoModeH, cModeV, cVideoModeFace));
    ASSERT_TRUE(WaitForStage(IsStartFace, cStepTimeout, "camera-video-mode")) << "video mode";
    ASSERT_TRUE(PointAndClick(cCaptureButtonH, cCaptureButtonV, cCaptureButtonFace));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout, "camera-recording")) << "recording";
    ASSERT_TRUE(WaitForStage(IsStartFace, cStepTimeout, "camera-recorded"))
        << "the time limit stops it";
    const std::string movie = program->VideoFolder() + "/mov0001.mov";
    ASSERT_TRUE(WaitUntil([&] { return FileSize(movie) > 0; }, cStepTimeout));
    std::string size = Output("ffprobe -v error -select_streams v:0 -show_entries "
                              "stream=width,height -of csv=p=0 '" +
                              movie + "' 2>/dev/null");
    EXPECT_EQ(size.substr(0, size.find('\n')), "640,480");
    ExpectCleanQuit();
}

} // namespace
