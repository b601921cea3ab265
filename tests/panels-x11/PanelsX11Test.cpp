// Message boxes and file panels on the GTK desktop under a virtual X server: real keys and
// clicks (xdotool) answer a box of each type and the two panels with the items and paths the
// program relies on, the box sits centred over the stage window, and the stage's pulse tasks
// wait while a box or panel is open.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AlertPanel.h"
#include "EventManager.h"
#include "EventManagerGtk.h"
#include "MessageBoxResources.h"
#include "RUBrowseDialog.h"
#include "RUMessage.h"
#include "RUSaveDialog.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "ShellCommand.h"
#include "UUPulseTask.h"
#include "UUPulseTaskManager.h"
#include "WindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// The panels' home folder is a folder of the test's own, set before GTK reads it and removed
// when the program ends.
class TestHomeFolder {
public:
    TestHomeFolder()
        : mFolder(std::filesystem::temp_directory_path() /
                  ("vistrel-panels-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(mFolder / "Captures");
        setenv("HOME", mFolder.c_str(), 1);
    }
    ~TestHomeFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    const std::filesystem::path& Path() const { return mFolder; }

private:
    std::filesystem::path mFolder;
};

const TestHomeFolder gHome;

const std::filesystem::path& TestHome() {
    return gHome.Path();
}

class CountingTask : public UUPulseTask {
public:
    int32_t Run() override {
        ++mRuns;
        return 0;
    }
    int mRuns = 0;
};

// Reads the "KEY=value" lines that xdotool's getwindowgeometry --shell writes.
std::map<std::string, int> ReadGeometry(const std::filesystem::path& file) {
    std::map<std::string, int> values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, "SCREEN") != 0)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
}

class PanelsX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_TRUE(StartDesktop());
        mFile = FSOpenResFile(mFolder.Build("boxes.rsrc", MessageBoxResources()).c_str(), 0);
        ASSERT_GT(mFile, 0);
        const Rect bounds{200, 300, 600, 900};
        const unsigned char title[] = "\x05Stage";
        mStage = NewCWindow(nullptr, &bounds, title, true, 0, FrontOfAllWindows(), true, 0);
        PaintStripes();
        SelectWindow(mStage);
        mPulses.Start();
        mPulses.AddTask(&mTask);
        Turns(1000);
    }
    void TearDown() override {
        if (!std::getenv("DISPLAY"))
            return;
        mPulses.RemoveTask(&mTask);
        if (mStage)
            DisposeWindow(mStage);
        if (mFile > 0)
            CloseResFile(mFile);
        StopDesktop();
    }

    void PaintStripes() {
        int32_t rowBytes = 0;
        uint32_t* pixels = GetWindowPixels(mStage, &rowBytes);
        for (int v = 0; v < 400; ++v)
            for (int h = 0; h < 600; ++h)
                pixels[v * (rowBytes / 4) + h] = ((h / 30) % 2) ? 0x002060C0 : 0x00F0C020;
        Rect all{0, 0, 400, 600};
        FlushWindowPixels(mStage, &all);
    }

    // The program's loop for a while: events and the pulse tasks.
    void Turns(int milliseconds) {
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end) {
            EventRecord event;
            WaitNextEvent(everyEvent, &event, 0, nullptr);
            UUPulseTaskManager::Run();
        }
    }

    // In the background: waits for the window of the title, records its geometry, takes a
    // screenshot when asked, gives the window the keyboard (without a window manager nothing
    // else does) once it is viewable and runs the xdotool action ($id names the window) once.
    void AnswerLater(const std::string& title, const std::string& action,
                     const std::string& shot = std::string()) {
        WaitUntilGone(title);
        std::string geometry = (mFolder.Path() / "geometry").string();
        std::filesystem::remove(geometry);
        std::string script = test_support::FindWindowScript("id", "^" + title + "$", 20) +
                             "sleep 0.8; xdotool getwindowgeometry --shell $id > '" + geometry +
                             "'; ";
        if (!shot.empty())
            script += "import -window root '" + shot + "'; ";
        script +=
            "xdotool mousemove --window $id 5 5 windowfocus --sync $id && sleep 0.2 && " + action;
        std::system(("(" + script + ") >/dev/null 2>&1 &").c_str());
    }

    // In the background: waits for the window of the title, gives a file chooser two
    // seconds to load, gives the window the keyboard and runs the xdotool action once ($id
    // names the window).
    void AnswerOnce(const std::string& title, const std::string& action) {
        WaitUntilGone(title);
        std::string script = test_support::FindWindowScript("id", "^" + title + "$", 20) +
                             "sleep 2; xdotool mousemove --window $id 5 5 windowfocus $id; " +
                             "sleep 0.3; " + action;
        std::system(("(" + script + ") >/dev/null 2>&1 &").c_str());
    }

    // The window of an earlier case may still be on screen for a moment: the helper must
    // not find it.
    void WaitUntilGone(const std::string& title) {
        // Gone when a search finds no window and ends without an X error.
        std::string command =
            "xdotool search --onlyvisible --name '^" + title + "$' 2>&1 | head -n 1";
        for (int i = 0; i < 50 && !test_support::Output(command).empty(); ++i)
            Turns(100);
    }

    std::map<std::string, int> AnsweredGeometry() {
        return ReadGeometry(mFolder.Path() / "geometry");
    }

    // The X action that clicks the centre of a box item.
    static std::string ClickItem(const Rect& box) {
        return "xdotool mousemove --window $id " + std::to_string((box.left + box.right) / 2) +
               " " + std::to_string((box.top + box.bottom) / 2) + " click 1";
    }

    ResourceFixtureFolder mFolder;
    int16_t mFile = -1;
    WindowRef mStage = nullptr;
    UUPulseTaskManager mPulses;
    CountingTask mTask;
};

// The items' boxes of 'DITL' 128 and 132, by item number.
const Rect cItemBoxes[] = {
    {}, {110, 270, 136, 346}, {110, 186, 136, 262}, {110, 102, 136, 178}, {110, 14, 136, 94}};

struct BoxCase {
    const char* title;
    RUMessage::MessageType type;
    std::string action; // empty: click the item
    int16_t clicked;
    int16_t item;
};

TEST_F(PanelsX11Test, RealKeysAndClicksAnswerABoxOfEachTypeWhileTheStageWaits) {
    const BoxCase cases[] = {
        {"Box 0 Return", 0, "xdotool key Return", 0, 1},
        {"Box 0 Escape", 0, "xdotool key Escape", 0, 4},
        {"Box 0 click", 0, "", 2, 2},
        {"Box 1 Enter", 1, "xdotool key KP_Enter", 0, 1},
        {"Box 1 click", 1, "", 3, 3},
        {"Box 2 keys then click", 2, "xdotool key Return Escape; sleep 0.3", 4, 4},
        {"Box 3 Return", 3, "xdotool key Return", 0, 2},
        {"Box 3 Escape", 3, "xdotool key Escape", 0, 3},
        {"Box 4 Escape", 4, "xdotool key Escape", 0, 4},
        {"Box 4 click", 4, "", 1, 1},
    };
    const char* shotFolder = std::getenv("VISTREL_SCREENSHOT_FOLDER");
    Rect stage;
    GetWindowContentBounds(mStage, &stage);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::string action = c.action;
        if (c.clicked)
            action += (action.empty() ? "" : "; ") + ClickItem(cItemBoxes[c.clicked]);
        std::string shot;
        if (shotFolder && c.type == 3 && c.clicked == 0 &&
            action.find("Return") != std::string::npos)
            shot = std::string(shotFolder) + "/message-box.png";
        AnswerLater(c.title, action, shot);
        int before = mTask.mRuns;
        Clock::time_point start = Clock::now();
        int16_t item = RUMessage::Activate(c.type, 4, "The camera could not be started.", c.title);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(c.item, item);
        EXPECT_EQ(before, mTask.mRuns) << "no pulse task ran in " << seconds << " s";
        std::map<std::string, int> box = AnsweredGeometry();
        ASSERT_EQ(1u, box.count("WIDTH"));
        EXPECT_NEAR((stage.left + stage.right) / 2, box["X"] + box["WIDTH"] / 2, 40);
        EXPECT_NEAR((stage.top + stage.bottom) / 2, box["Y"] + box["HEIGHT"] / 2, 60);
        Turns(300);
        EXPECT_GT(mTask.mRuns, before) << "the stage runs again";
    }
}

struct PanelCase {
    const char* name;
    std::string action;
    bool confirmed;
};

// A quit asked while a box waits for its answer (SIGTERM at logout) closes it at once, the
// message box as cancelled and the About alert as dismissed, and stays queued for the
// program's loop; were it not heard, Return answers them after a while, which fails the
// test instead of hanging it.
TEST_F(PanelsX11Test, AQuitClosesTheBoxesWaitingForAnAnswer) {
    const struct {
        const char* name;
        const char* title;
        std::function<void()> run;
    } cases[] = {
        {"message box", "Quit box",
         [] { EXPECT_EQ(4, RUMessage::Activate(0, 4, "Waiting", "Quit box")); }},
        {"About alert", "Quit alert",
         [this] {
             RunAlert(AlertRequest{mStage, "Quit alert", "Waiting", cInformationalAlertStyle});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string title = c.title;
        ASSERT_EQ(0, std::system(("(sleep 5; id=$(xdotool search --onlyvisible --name '^" + title +
                                  "$' 2>/dev/null | tail -1); [ -n \"$id\" ] || exit 0; "
                                  "xdotool windowactivate $id 2>/dev/null; "
                                  "xdotool windowfocus $id 2>/dev/null; xdotool key Return) &")
                                     .c_str()));
        PostQuitAppleEvent();
        auto start = std::chrono::steady_clock::now();
        c.run();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(IsQuitPending());
        EventRecord event;
        ASSERT_TRUE(GetNextEvent(highLevelEventMask, &event));
        AEProcessAppleEvent(&event); // no handler: only taken off the queue
    }
}

// The panel starts in one folder and the user chooses another by typing its path: a
// confirmed choice reports that folder, not the one the panel started in; Escape reports the
// preset.
TEST_F(PanelsX11Test, FolderChooserAnswersReturnEscapeAndAClick) {
    const std::string captures = (TestHome() / "Captures").string();
    const std::string other = captures + "/Other";
    std::filesystem::create_directories(other);
    // The other folder's name typed into the location field, relative to the folder the
    // panel shows, so that the field's completions list that folder only (a busy temporary
    // folder above it, re-sorted at every change, slows the panel down to a stop).
    const std::string typeOther = "xdotool key ctrl+l; sleep 0.3; xdotool key ctrl+a; "
                                  "xdotool type --delay 20 'Other/'; sleep 0.5; ";
    const PanelCase cases[] = {
        {"Return", typeOther + "xdotool key Return", true},
        // The first Escape may only close the field's completions.
        {"Escape", typeOther + "xdotool key Escape; sleep 0.3; xdotool key Escape", false},
        {"click",
         typeOther + "eval $(xdotool getwindowgeometry --shell $id); "
                     "xdotool mousemove --window $id $((WIDTH - 50)) $((HEIGHT - 26)) click 1",
         true},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerOnce("Choose a folder", c.action);
        RUBrowseDialog dialog(mStage);
        dialog.SetTitleString("Choose a folder");
        dialog.SetDefaultDirectory(captures.c_str());
        int before = mTask.mRuns;
        dialog.Show();
        EXPECT_EQ(before, mTask.mRuns);
        UUFileSystemString<256> path;
        EXPECT_EQ(c.confirmed, dialog.GetResults(path));
        EXPECT_EQ(c.confirmed ? other : captures, path.GetString());
        Turns(300);
    }
}

TEST_F(PanelsX11Test, SavePanelAnswersReturnEscapeAndAClickWithTheFileType) {
    const std::string copy = (TestHome() / "pic0007.jpg").string();
    const PanelCase cases[] = {
        {"Return", "xdotool key Return", true},
        {"Escape", "xdotool key Escape", false},
        {"click",
         "eval $(xdotool getwindowgeometry --shell $id); "
         "xdotool mousemove --window $id $((WIDTH - 50)) $((HEIGHT - 26)) click 1",
         true},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* shotFolder = std::getenv("VISTREL_SCREENSHOT_FOLDER");
        AnswerLater("Save a copy", c.action,
                    shotFolder && c.confirmed && c.name[0] == 'R'
                        ? std::string(shotFolder) + "/save-panel.png"
                        : std::string());
        RUSaveDialog dialog(mStage);
        dialog.SetTitleString("Save a copy");
        dialog.SetDefaultFileName("pic0007");
        dialog.SetFileType("jpg");
        int before = mTask.mRuns;
        dialog.Show();
        EXPECT_EQ(before, mTask.mRuns);
        UUFileSystemString<256> path;
        EXPECT_EQ(c.confirmed, dialog.GetResults(path));
        EXPECT_EQ(c.confirmed ? copy : std::string(), path.GetString());
        Turns(300);
    }
}

// A name typed without its extension over a file that has it: the panel's own question saw
// only the name as typed, so the user is asked about the file that would be written; no
// gives no path (nothing is replaced), Replace gives that file's path. Each answer is given
// once: the name once the chooser has had time to load, the answer once the question shows.
TEST_F(PanelsX11Test, SavePanelAsksBeforeANameWithoutItsExtensionReplacesAFile) {
    const std::string existing = (TestHome() / "existing.jpg").string();
    ASSERT_TRUE(std::ofstream(existing) << "old");
    const char* shotFolder = std::getenv("VISTREL_SCREENSHOT_FOLDER");
    const PanelCase cases[] = {
        {"Escape answers no", "xdotool key Escape", false},
        {"Replace", "xdotool key alt+r", true},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        WaitUntilGone("Save a copy");
        std::string asked = (mFolder.Path() / "asked").string();
        std::filesystem::remove(asked);
        std::string shot =
            shotFolder && !c.confirmed
                ? "import -window root '" + std::string(shotFolder) + "/replace-question.png'; "
                : std::string();
        std::string script =
            test_support::FindWindowScript("id", "^Save a copy$", 20) +
            "sleep 2; xdotool mousemove --window $id 5 5 windowfocus $id; "
            "sleep 0.3; xdotool key ctrl+a; xdotool type --delay 30 existing; "
            "xdotool key Return; "
            "for i in $(seq 100); do xwininfo -id $id 2>/dev/null | grep -q IsViewable || "
            "break; sleep 0.1; done; " +
            test_support::FindWindowScript("q", "^Save a copy$", 10) + "touch '" + asked +
            "'; sleep 0.8; " + shot +
            "xdotool mousemove --window $q 5 5 windowfocus $q; sleep 0.3; " + c.action;
        std::system(("(" + script + ") >/dev/null 2>&1 &").c_str());
        RUSaveDialog dialog(mStage);
        dialog.SetTitleString("Save a copy");
        dialog.SetDefaultFileName("pic0007");
        dialog.SetFileType("jpg");
        dialog.Show();
        UUFileSystemString<256> path;
        EXPECT_EQ(c.confirmed, dialog.GetResults(path));
        EXPECT_TRUE(std::filesystem::exists(asked)) << "the question showed";
        EXPECT_EQ(c.confirmed ? existing : std::string(), path.GetString());
        std::ifstream in(existing);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ("old", text) << "the panel writes nothing";
        Turns(300);
    }
}

} // namespace
