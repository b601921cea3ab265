// What the preview area shows around and at the edges of a picture in the running program,
// with the simulated camera connected: a 320 x 240 still or live picture leaves only the
// plain background around it (the no-camera words stay under it), and a 1600 x 1200 live picture
// fills the preview to its last column and row after the video player showed a movie there.
#include <cmath>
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

// Places on the stage, as the program's data lay it out.
constexpr Rect cPreview{12, 12, 640, 480};
constexpr Rect cSmallPicture{172, 132, 320, 240}; // a 320 x 240 picture centred in it
constexpr Rect cCell0{670, 230, 84, 60};
constexpr Rect cStillRadio{670, 16, 88, 24};
constexpr Rect cVideoRadio{773, 16, 88, 24};
constexpr Rect cControls{212, 497, 240, 32};
const std::pair<int, int> cVideoMode{cVideoModeH, cModeV}, cCell0Picture{712, 260},
    cCaptureButton{cCaptureButtonH, cCaptureButtonV}, cSmallPictureMiddle{332, 252};
constexpr double cBackground = 42; // the grey behind the strip and the controls

bool Near(const Colour& a, const Colour& b, double tolerance) {
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance;
}

bool IsBackground(const Colour& colour) {
    return Near(colour, Colour{cBackground, cBackground, cBackground}, 4);
}

bool IsChosen(const Image& stage, Rect radio) {
    Colour colour = MeanColour(stage, radio);
    return colour.blue > colour.red + 60;
}

Colour PixelAt(const Image& image, int h, int v) {
    std::size_t at = (std::size_t(v) * std::size_t(image.width) + std::size_t(h)) * 3;
    return Colour{double(static_cast<unsigned char>(image.rgb[at])),
                  double(static_cast<unsigned char>(image.rgb[at + 1])),
                  double(static_cast<unsigned char>(image.rgb[at + 2]))};
}

// The pixels of the preview outside the inner box that differ from the preview's corner.
int MarkedPixelsAround(const Image& stage, Rect inner) {
    Colour ground = PixelAt(stage, cPreview.h + 2, cPreview.v + 2);
    int marked = 0;
    for (int v = cPreview.v; v < cPreview.v + cPreview.height; ++v)
        for (int h = cPreview.h; h < cPreview.h + cPreview.width; ++h) {
            bool inside = h >= inner.h && h < inner.h + inner.width && v >= inner.v &&
                          v < inner.v + inner.height;
            if (!inside && !Near(PixelAt(stage, h, v), ground, 6))
                ++marked;
        }
    return marked;
}

class PreviewLooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        mHome = TempPath("looks-home");
        RunCommand("rm -rf '" + mHome + "' && mkdir -p '" + mHome + "/Pictures/Vistrel ZR' '" +
                   mHome + "/Videos/Vistrel ZR'");
    }
    void TearDown() override { RunCommand("rm -rf '" + mHome + "'"); }

    std::string Start(const std::string& preferences = "") {
        ProgramOptions options;
        options.home = mHome;
        options.preferences = preferences;
        mProgram = std::make_unique<Program>(options);
        std::string window = MainWindow();
        EXPECT_FALSE(window.empty()) << mProgram->ErrorOutput();
        return window;
    }
    bool Click(const std::pair<int, int>& point) {
        return ClickStage(mWindow, point.first, point.second);
    }
    // Waits until a shot of the stage satisfies the condition; the last shot is kept.
    bool WaitForStage(const std::string& name, const std::function<bool(const Image&)>& condition,
                      int milliseconds = 20000) {
        return WaitForStageShot(
            mWindow, name, mStage,
            [&](const Image& stage) { return !stage.rgb.empty() && condition(stage); },
            milliseconds);
    }
    // The pointer goes to the stage's bottom right corner, away from everything sampled.
    void MovePointerAway() {
        auto [x, y] = StagePoint(mWindow, cStageWidth - 4, cStageHeight - 4);
        RunCommand("xdotool mousemove --window " + mWindow + " " + std::to_string(x) + " " +
                   std::to_string(y));
    }
    void Quit() { ExpectQuitWithCtrlQ(*mProgram, mWindow); }

    std::string mHome;
    std::unique_ptr<Program> mProgram;
    std::string mWindow;
    Image mStage;
};

// A 320 x 240 camera and a 320 x 240 still: the live picture, the still in the viewer and the
// live picture again after it each leave only the plain background around them.
TEST_F(PreviewLooksTest, SmallPicturesShowNothingAroundThemButTheBackground) {
    ASSERT_EQ(0, RunCommand("convert -size 320x240 'xc:#3060c0' '" + mHome +
                            "/Pictures/Vistrel ZR/pic0001.jpg'"));
    const Colour still{0x30, 0x60, 0xC0};
    mWindow = Start("[Preferences]\nCameraResolution=0\n");
    ASSERT_FALSE(mWindow.empty());
    MovePointerAway();
    auto showsLive = [&](const Image& stage) {
        Colour middle = MeanColour(stage, cSmallPicture);
        return IsChosen(stage, cStillRadio) && !IsBackground(MeanColour(stage, cCell0)) &&
               !Near(middle, PixelAt(stage, 20, 20), 12) && !Near(middle, still, 12);
    };
    ASSERT_TRUE(WaitForStage("looks-small-live", showsLive, 40000))
        << "the 320 x 240 live picture with the still's thumbnail";
    EXPECT_EQ(0, MarkedPixelsAround(mStage, cSmallPicture)) << "around the live picture";

    ASSERT_TRUE(Click(cCell0Picture));
    MovePointerAway();
    ASSERT_TRUE(WaitForStage("looks-small-still", [&](const Image& stage) {
        return Near(MeanColour(stage, cSmallPicture), still, 12);
    })) << "the still shows in the middle of the preview";
    EXPECT_EQ(0, MarkedPixelsAround(mStage, cSmallPicture)) << "around the still";

    ASSERT_TRUE(Click(cSmallPictureMiddle)); // back to the live picture
    MovePointerAway();
    ASSERT_TRUE(WaitForStage("looks-small-live-again", showsLive))
        << "the live picture after the viewer";
    EXPECT_EQ(0, MarkedPixelsAround(mStage, cSmallPicture))
        << "around the live picture after the viewer";
    Quit();
}

// The last column and row of the preview against their neighbours inside: the camera's bars
// run from top to bottom, so each edge pixel is near the one beside it, but in a frame whose
// moving bars put a boundary between the last two columns. The count of those that are not.
int StrayEdgePixels(const Image& stage) {
    int right = cPreview.h + cPreview.width - 1, bottom = cPreview.v + cPreview.height - 1;
    int stray = 0;
    for (int v = cPreview.v; v <= bottom; ++v)
        stray += !Near(PixelAt(stage, right, v), PixelAt(stage, right - 1, v), 24);
    for (int h = cPreview.h; h <= right; ++h)
        stray += !Near(PixelAt(stage, h, bottom), PixelAt(stage, h, bottom - 1), 24);
    return stray;
}

TEST_F(PreviewLooksTest, ALargeLivePictureKeepsCleanEdgesAfterTheVideoPlayer) {
    ASSERT_EQ(0, RunCommand("ffmpeg -loglevel error -f lavfi -i "
                            "testsrc=size=320x240:rate=10:duration=2 -c:v mjpeg '" +
                            mHome + "/Videos/Vistrel ZR/mov0001.mov'"));
    mWindow = Start("[Preferences]\nCameraResolution=3\n");
    ASSERT_FALSE(mWindow.empty());
    ASSERT_TRUE(WaitForStage(
        "looks-live-1600",
        [](const Image& stage) {
            return IsChosen(stage, cStillRadio) && StrayEdgePixels(stage) == 0;
        },
        40000))
        << "the live picture at 1600 x 1200 fills the preview with clean edges";
    ASSERT_TRUE(Click(cVideoMode));
    ASSERT_TRUE(WaitForStage("looks-video-mode", [](const Image& stage) {
        return IsChosen(stage, cVideoRadio) && !IsBackground(MeanColour(stage, cCell0));
    })) << "the video mode with the movie's thumbnail";
    ASSERT_TRUE(Click(cCell0Picture));
    ASSERT_TRUE(WaitForStage("looks-player", [](const Image& stage) {
        return !IsBackground(MeanColour(stage, cControls));
    })) << "the player shows the movie with its controls";
    ASSERT_TRUE(Click(cCaptureButton));
    MovePointerAway();
    ASSERT_TRUE(WaitForStage("looks-live-after-player", [](const Image& stage) {
        return IsBackground(MeanColour(stage, cControls)) &&
               !Near(MeanColour(stage, cSmallPicture), PixelAt(stage, 20, 20), 12);
    })) << "the live picture is back";
    Sleep(1500); // a few frames of the live picture
    // A column or row left unpainted stays in every frame; a boundary of the moving bars
    // passes with the next.
    EXPECT_TRUE(WaitForStage(
        "looks-live-after-player", [](const Image& stage) { return StrayEdgePixels(stage) == 0; },
        5000))
        << "the edges of the live picture after the player: " << StrayEdgePixels(mStage);
    Quit();
}

} // namespace
