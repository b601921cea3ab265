// The full-screen live picture in the real program with the simulated camera: F8 fills the
// screen with the moving picture on black, a click and the camera's button each save a
// picture, Escape brings the window back where it was with the live screen in it; with the
// image adjustments dialog open, full screen and back again, and the program quits cleanly.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

namespace {

using namespace program_driver;

// The live preview's box on the stage, and a point on the image adjustments button.
const Rect cPreview{12, 12, 640, 480};
const Rect cButtons{660, 0, cStageWidth - 660, 150};
const Rect cFullScreenButton{868, 132, 100, 30};
constexpr int cAdjustmentsButtonH = 828;
constexpr int cAdjustmentsButtonV = 147;
// The simulated camera's picture is 4:3.
constexpr int cPictureWidth = 640;
constexpr int cPictureHeight = 480;
// Generous: the sanitizer build makes a strip of the library on every return.
constexpr int cWait = 60000;

class FullScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        Image root = Shot("root", "fullscreen-desktop");
        screenWidth = root.width;
        screenHeight = root.height;
        ASSERT_GT(screenWidth, 0);
    }

    // The picture scaled to the screen keeping its shape, centred.
    Rect PictureOnScreen() const {
        double scale =
            std::min(double(screenWidth) / cPictureWidth, double(screenHeight) / cPictureHeight);
        int width = int(cPictureWidth * scale);
        int height = int(cPictureHeight * scale);
        return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
    }
    // The program's newest window.
    static std::string NewestWindow() {
        std::vector<std::string> windows = ProgramWindows();
        return windows.empty() ? std::string() : windows.back();
    }
    bool IsFullScreen(const std::string& window) const {
        WindowGeometry geometry = Geometry(window);
        return geometry.x == 0 && geometry.y == 0 && geometry.width == screenWidth &&
               geometry.height == screenHeight;
    }
    // Two shots of the area, 300 ms apart, differ: the camera's picture moves there.
    static bool Moves(const std::string& window, Rect area, bool stage) {
        Image first = Shot(window, "fullscreen-probe");
        Sleep(300);
        Image second = Shot(window, "fullscreen-probe");
        if (stage) {
            first = StageOf(first);
            second = StageOf(second);
        }
        return ChangedFraction(first, second, area) > 0.01;
    }
    // The fraction of the area's pixels brighter than mid grey: an enabled button's label.
    static double BrightFraction(const Image& image, Rect area) {
        Image part = Crop(image, area);
        std::size_t bright = 0;
        for (std::size_t at = 0; at + 2 < part.rgb.size(); at += 3)
            bright += static_cast<unsigned char>(part.rgb[at]) > 128;
        return part.rgb.empty() ? 0 : double(bright) / double(part.rgb.size() / 3);
    }
    static bool IsBlack(const Image& image, Rect area) {
        Colour mean = MeanColour(image, area);
        return mean.red < 8 && mean.green < 8 && mean.blue < 8;
    }
    // F8 (or the full-screen button) in the window: the full-screen window, empty if none.
    std::string EnterFullScreen(const std::string& window) {
        EXPECT_TRUE(Keys(window, "F8"));
        std::string full;
        bool shown = WaitUntil(
            [&] {
                full = NewestWindow();
                return !full.empty() && IsFullScreen(full);
            },
            cWait);
        return shown ? full : std::string();
    }
    // Escape: the windowed window back at the place, empty if it did not come back.
    std::string LeaveFullScreen(const std::string& full, WindowGeometry place) {
        EXPECT_TRUE(Keys(full, "Escape"));
        std::string window;
        bool back = WaitUntil(
            [&] {
                window = NewestWindow();
                if (window.empty() || IsFullScreen(window))
                    return false;
                WindowGeometry now = Geometry(window);
                return now.x == place.x && now.y == place.y && now.height == place.height &&
                       Moves(window, cPreview, true);
            },
            cWait);
        return back ? window : std::string();
    }

    int screenWidth = 0;
    int screenHeight = 0;
};

TEST_F(FullScreenTest, F8FillsTheScreenClickAndButtonSaveEscapeReturns) {
    Program program;
    std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << program.ErrorOutput();
    ASSERT_TRUE(WaitUntil([&] { return Moves(window, cPreview, true); }, cWait))
        << "the live picture runs in the window";
    ASSERT_TRUE(WaitUntil(
        [&] {
            return BrightFraction(StageShot(window, "fullscreen-probe"), cFullScreenButton) > 0.02;
        },
        cWait))
        << "the full-screen button is enabled: the still mode waits";
    WindowGeometry place = Geometry(window);
    ASSERT_TRUE(MovePointerAside(window));
    Image windowed = StageShot(window, "fullscreen-1-windowed");
    Shot("root", "fullscreen-1-screen");

    std::string full = EnterFullScreen(window);
    ASSERT_FALSE(full.empty()) << "a window covering the screen";
    Rect picture = PictureOnScreen();
    ASSERT_TRUE(WaitUntil([&] { return Moves("root", picture, false); }, cWait))
        << "the moving picture fills the screen";
    Image shown = Shot("root", "fullscreen-2-live");
    if (picture.v > 0) {
        EXPECT_TRUE(IsBlack(shown, {0, 0, screenWidth, picture.v})) << "black above";
        EXPECT_TRUE(IsBlack(shown, {0, picture.v + picture.height, screenWidth, picture.v}))
            << "black below";
    }
    if (picture.h > 0) {
        EXPECT_TRUE(IsBlack(shown, {0, 0, picture.h, screenHeight})) << "black at the left";
    }
    EXPECT_FALSE(IsBlack(shown, picture));

    ASSERT_EQ(0, RunCommand("xdotool mousemove " + std::to_string(screenWidth / 2) + " " +
                            std::to_string(screenHeight / 2) + " sleep 0.1 click 1"));
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(program.StillFolder()).size() == 1; }, cWait))
        << "a click saves a picture";
    Shot("root", "fullscreen-3-clicked");
    ASSERT_TRUE(program.Camera("press"));
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(program.StillFolder()).size() == 2; }, cWait))
        << "the camera's button saves another";
    EXPECT_EQ((std::vector<std::string>{"pic0001.jpg", "pic0002.jpg"}),
              FilesIn(program.StillFolder()));
    EXPECT_TRUE(IsFullScreen(full)) << "the snapshots leave full screen as it is";
    Shot("root", "fullscreen-4-pressed");

    window = LeaveFullScreen(full, place);
    WindowGeometry now = Geometry(NewestWindow());
    ASSERT_FALSE(window.empty()) << "the window where it was (" << place.x << "," << place.y << " "
                                 << place.width << "x" << place.height
                                 << "), the picture moving in it; it is at " << now.x << ","
                                 << now.y << " " << now.width << "x" << now.height;
    ASSERT_TRUE(MovePointerAside(window));
    Image back = StageShot(window, "fullscreen-5-windowed-again");
    Shot("root", "fullscreen-5-screen");
    EXPECT_LT(ChangedFraction(windowed, back, cButtons), 0.02) << "the live screen's buttons";

    // The image adjustments dialog open (drawn where the camera's picture covers it): full
    // screen closes it, and back.
    ASSERT_TRUE(ClickStage(window, cAdjustmentsButtonH, cAdjustmentsButtonV));
    Sleep(1500);
    StageShot(window, "fullscreen-6-adjustments");
    full = EnterFullScreen(window);
    ASSERT_FALSE(full.empty());
    window = LeaveFullScreen(full, place);
    ASSERT_FALSE(window.empty());
    StageShot(window, "fullscreen-7-after-adjustments");

    ASSERT_TRUE(Keys(window, "ctrl+q"));
    EXPECT_EQ(program.WaitForExit(30000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

} // namespace
