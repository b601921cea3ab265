// The program on a virtual X server, with a window manager or without one, started from the
// build's stage layout as `make run` starts it, with a home of its own and the simulated
// camera: 300 ms after its window shows the window holds the intro exactly as the data draw
// it, and the live screen follows within five seconds; the About box comes
// from the menu with a real click and goes with Return; Ctrl+Q and the window manager's close
// end it with exit code 0 and no sanitizer report.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

namespace {

using namespace program_driver;

// Pixels of the stage that differ from the expected screen.
int StageMismatches(const Image& window, const Image& expected) {
    Image stage = StageOf(window);
    if (stage.rgb.empty() || expected.width != cStageWidth || expected.height != cStageHeight)
        return cStageWidth * cStageHeight;
    return int(ChangedFraction(stage, expected, Whole(stage), 0) * cStageWidth * cStageHeight +
               0.5);
}

class StartAndQuitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sIntro = DataScreen("intro"); }
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_EQ(sIntro.width, cStageWidth) << "the data's drawing of the intro";
    }

    // Waits for the program's window; empty when none showed.
    std::string StartedWindow(Program& program) {
        std::string window = MainWindow();
        EXPECT_FALSE(window.empty()) << program.ErrorOutput();
        return window;
    }

    static Image sIntro;
};

Image StartAndQuitTest::sIntro;

TEST_F(StartAndQuitTest, ShowsTheIntroOpensAboutFromTheMenuAndQuitsWithCtrlQ) {
    Program program;
    std::string window = StartedWindow(program);
    ASSERT_FALSE(window.empty());
    Sleep(300);
    EXPECT_EQ(StageMismatches(Shot(window, "intro-300ms"), sIntro), 0) << "the intro";
    bool live = false;
    for (int shot = 0; shot < 50 && !live; ++shot) {
        Sleep(100);
        live = StageMismatches(Shot(window, "live-screen"), sIntro) > 0;
    }
    EXPECT_TRUE(live) << "the live screen follows the intro";
    EXPECT_EQ(program.WaitForExit(0), -1) << "it runs on at the live screen";

    // The application menu is the bar's second title, right of "File": the keys go once its
    // menu shows below it.
    WindowGeometry place = Geometry(window);
    Rect below{place.x + 95, place.y + 30, 100, 30};
    Image closed = Shot("root", "menu-closed");
    ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window + " 95 12 click 1"));
    EXPECT_TRUE(WaitUntil(
        [&] { return ChangedFraction(closed, Shot("root", "menu-open"), below) > 0.3; }, 20000))
        << "the menu shows";
    ASSERT_EQ(0, RunCommand("xdotool key Down Return"));
    ASSERT_TRUE(WaitForWindows(2, 20000)) << "the About box";
    Sleep(300);
    RunCommand("import -window root '" + ShotPath("about") + "'");
    ASSERT_EQ(0, RunCommand("xdotool key Return"));
    EXPECT_TRUE(WaitForWindows(1, 5000)) << "Return closes it";

    ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window + " 400 300 key ctrl+q"));
    EXPECT_EQ(program.WaitForExit(20000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

TEST_F(StartAndQuitTest, TheWindowManagersCloseEndsTheProgram) {
    Program program;
    std::string window = StartedWindow(program);
    ASSERT_FALSE(window.empty());
    Sleep(500);
    ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_CLOSE_WINDOW + "' " + window));
    EXPECT_EQ(program.WaitForExit(20000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

} // namespace
