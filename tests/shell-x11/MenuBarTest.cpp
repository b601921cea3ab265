// The menu bar of the GTK desktop under a virtual X server: the window shows the menus of the
// 'MBAR' resource, a real click on a title and an item, and a real Ctrl key equivalent, reach
// the program's menu handling, and HideMenuBar takes the bar out of the window.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventManagerGtk.h"
#include "MFApplication.h"
#include "MFWindow.h"
#include "MenuManager.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "WindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const cResources = R"({"resources": [
  {"type": "WIND", "id": 128, "window": {"bounds": [200, 150, 400, 550], "procID": 0,
     "visible": true, "title": "Menu bar"}},
  {"type": "MBAR", "id": 225, "menus": [128, 129]},
  {"type": "MENU", "id": 128, "menu": {"title": "File", "items": [
     {"text": "New", "key": "N"}, {"text": "Quit", "key": "Q"}]}},
  {"type": "MENU", "id": 129, "menu": {"title": "Edit", "items": [
     {"text": "Undo", "key": "Z", "enabled": false}, {"text": "Copy", "key": "C"}]}}]})";

// Records the menu choices that reach it instead of acting on them.
class ChoiceApplication : public MFApplication {
public:
    ChoiceApplication() : MFApplication(nullptr, -1) {}
    bool ExecuteMenuHit(int32_t result) override {
        mChoices.push_back(result);
        return true;
    }
    std::vector<int32_t> mChoices;
};

int RunCommand(const std::string& command) {
    return std::system(command.c_str());
}

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_TRUE(StartDesktop());
        mFile = FSOpenResFile(mFolder.Build("menubar.rsrc", cResources).c_str(), 0);
        ASSERT_GT(mFile, 0);
    }
    void TearDown() override {
        ShowMenuBar();
        if (mFile > 0)
            CloseResFile(mFile);
        StopDesktop();
    }
    // Runs the program's loop for at most the time, until the test says done.
    void Run(ChoiceApplication& app, int milliseconds, const std::function<bool()>& done) {
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && Clock::now() < end)
            app.ProcessOneEvent(everyEvent);
    }
    Rect ContentOf(MFWindow* window) {
        Rect bounds;
        GetWindowContentBounds(window->mWindowRef, &bounds);
        return bounds;
    }

    ResourceFixtureFolder mFolder;
    int16_t mFile = -1;
};

TEST_F(MenuBarTest, MenusOfTheBarAreChosenByClickAndByCtrlKeyAndHideWithTheBar) {
    ChoiceApplication app;
    MFWindowStyle style;
    style.fromResource = true;
    style.resourceID = 128;
    MFWindow* window = new MFWindow(style);
    SelectWindow(window->mWindowRef);
    Run(app, 3000, [&] { return window->IsActive(); });
    ASSERT_TRUE(window->IsActive());
    Run(app, 300, [] { return false; });
    Rect shown = ContentOf(window);
    EXPECT_EQ(200, shown.top) << "the bar sits above the content";
    EXPECT_EQ(150, shown.left);
    if (const char* shot = std::getenv("VISTREL_SCREENSHOT"))
        RunCommand(std::string("import -window root '") + shot + "'");

    // The Edit title is the second one in the bar, just above the content's top left; after
    // the bar is hidden the same click meets nothing of ours.
    std::string chooseCopy = "xdotool mousemove " + std::to_string(shown.left + 55) + " " +
                             std::to_string(shown.top - 10) +
                             " click 1 sleep 0.5 key Down Down Return";
    ASSERT_EQ(0, RunCommand(chooseCopy));
    Run(app, 3000, [&] { return !app.mChoices.empty(); });
    EXPECT_EQ(std::vector<int32_t>{129 << 16 | 2}, app.mChoices);

    app.mChoices.clear();
    ASSERT_EQ(0, RunCommand("xdotool key ctrl+z ctrl+n"));
    Run(app, 3000, [&] { return !app.mChoices.empty(); });
    EXPECT_EQ(std::vector<int32_t>{128 << 16 | 1}, app.mChoices)
        << "the disabled Undo takes no key";

    HideMenuBar();
    Run(app, 500, [] { return false; });
    if (const char* shot = std::getenv("VISTREL_SCREENSHOT_HIDDEN"))
        RunCommand(std::string("import -window root '") + shot + "'");
    Rect hidden = ContentOf(window);
    EXPECT_EQ(shown.top, hidden.top) << "the content stays where it was";
    EXPECT_EQ(shown.bottom, hidden.bottom);
    app.mChoices.clear();
    ASSERT_EQ(0, RunCommand(chooseCopy));
    Run(app, 1000, [] { return false; });
    EXPECT_TRUE(app.mChoices.empty()) << "no menu bar above the content";

    ShowMenuBar();
    Run(app, 500, [] { return false; });
    EXPECT_EQ(shown.top, ContentOf(window).top);
    ASSERT_EQ(0, RunCommand(chooseCopy));
    Run(app, 3000, [&] { return !app.mChoices.empty(); });
    EXPECT_EQ(std::vector<int32_t>{129 << 16 | 2}, app.mChoices) << "the bar is back";
    delete window;
}

} // namespace
