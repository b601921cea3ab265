// The libraries' viewers in the running program, with the simulated camera and capture
// folders filled before the start: the still library shows its thumbnails, a chosen picture
// shows in the preview area, the file popup's rename and the rename in place rename the file
// on disk, delete (from the popup or the Delete key) asks and removes the file only when
// confirmed, and save as writes a copy through the save panel; the video and time-lapse
// libraries show the movie, which stands at its start when chosen and plays, pauses and moves
// with its five buttons, and gives way to a preference dialog opened over it.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveScreen.h"
#include "ProgramDriver.h"

namespace {

using namespace program_driver;
using namespace program_driver::live_screen;

// Places on the stage, as the program's data lay it out.
// The thumbnails of the first two cells, inside their selection frames.
constexpr Rect cCell0{670, 230, 84, 60};
constexpr Rect cCell1{774, 230, 84, 60};
constexpr Rect cName0{664, 296, 96, 14}; // the first two cells' names
constexpr Rect cName1{768, 296, 96, 14};
constexpr Rect cStillRadio{670, 16, 88, 24};     // blue while the still mode is chosen
constexpr Rect cPictureMiddle{300, 230, 40, 40}; // inside any picture centred in the preview
constexpr Rect cMovieArea{172, 132, 320, 240};   // a 320 x 240 movie centred in the preview
constexpr Rect cControls{212, 497, 240, 32};
const std::pair<int, int> cStillMode{713, cModeV}, cVideoMode{cVideoModeH, cModeV},
    cTimeLapseMode{918, cModeV};
const std::pair<int, int> cFileButton{918, 512}, cRename{882, 403}, cDelete{877, 437},
    cSaveAs{887, 471};
const std::pair<int, int> cCell0Picture{712, 260}, cCell1Name{790, 302};
const std::pair<int, int> cVideoPreferences{816, 183}, cDialogCancel{377, 346};
// The movie's controls: start, one frame back, play/pause, one frame forward, end.
const int cControlLeft[] = {231, 279, 331, 383, 431};
constexpr int cControlTop = 513;
constexpr double cBackground = 42; // the grey behind the strip and the controls
// The still pictures' colours, as made below.
constexpr Colour cRedPicture{192, 48, 48}, cBluePicture{48, 80, 192};

bool Near(const Colour& a, const Colour& b, double tolerance = 12) {
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance;
}

// The preview shows a picture of one colour: across its middle, not the live picture's bars.
bool ShowsPictureOf(const Image& stage, const Colour& colour) {
    for (Rect area : {Rect{190, 230, 30, 40}, cPictureMiddle, Rect{440, 230, 30, 40}})
        if (!Near(MeanColour(stage, area), colour))
            return false;
    return true;
}

bool IsBackground(const Colour& colour) {
    return Near(colour, Colour{cBackground, cBackground, cBackground}, 4);
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        mHome = TempPath("viewer-home");
        RunCommand("rm -rf '" + mHome + "' && mkdir -p '" + StillFolder() + "' '" + VideoFolder() +
                   "'");
    }
    void TearDown() override { RunCommand("rm -rf '" + mHome + "'"); }

    std::string StillFolder() const { return mHome + "/Pictures/Vistrel ZR"; }
    std::string VideoFolder() const { return mHome + "/Videos/Vistrel ZR"; }
    void MakePicture(const std::string& name, const char* colour, const char* size) {
        ASSERT_EQ(0, RunCommand(std::string("convert -size ") + size + " 'xc:" + colour + "' '" +
                                StillFolder() + "/" + name + "'"));
    }
    // Three seconds of a moving test pattern, 320 x 240 at ten frames a second.
    void MakeMovie(const std::string& name) {
        ASSERT_EQ(0, RunCommand("ffmpeg -loglevel error -f lavfi -i "
                                "testsrc=size=320x240:rate=10:duration=3 -c:v mjpeg '" +
                                VideoFolder() + "/" + name + "'"));
    }
    // Starts the program in the prepared home; its main window, empty when none showed.
    std::string Start() {
        ProgramOptions options;
        options.home = mHome;
        mProgram = std::make_unique<Program>(options);
        std::string window = MainWindow();
        EXPECT_FALSE(window.empty()) << mProgram->ErrorOutput();
        return window;
    }
    bool Click(const std::pair<int, int>& point) {
        return ClickStage(mWindow, point.first, point.second);
    }
    // A click on a cell, after which the pointer leaves the strip so that no tooltip covers it.
    bool ClickCell(const std::pair<int, int>& point) {
        return Click(point) && MovePointerAside(mWindow);
    }
    // Waits until a shot of the stage satisfies the condition; the last shot is kept.
    bool WaitForStage(const std::string& name, const std::function<bool(const Image&)>& condition,
                      int milliseconds = 20000) {
        return WaitUntil(
            [&] {
                mStage = StageShot(mWindow, name);
                return !mStage.rgb.empty() && condition(mStage);
            },
            milliseconds);
    }
    bool WaitForFile(const std::string& path, bool present, int milliseconds = 10000) {
        return WaitUntil([&] { return FileExists(path) == present; }, milliseconds);
    }
    // Opens the file popup, waits until it shows and chooses an item.
    void ChooseFromFileMenu(const std::pair<int, int>& item) {
        Image before = mStage;
        ASSERT_TRUE(Click(cFileButton));
        ASSERT_TRUE(WaitForStage("file-popup", [&](const Image& stage) {
            return ChangedFraction(before, stage, {820, 380, 140, 110}) > 0.2;
        })) << "the popup opens";
        ASSERT_TRUE(Click(item));
    }
    // The movie area stands still over 600 ms (the shot after is kept).
    bool MovieStandsStill(const std::string& name) {
        Image first = StageShot(mWindow, name);
        Sleep(600);
        mStage = StageShot(mWindow, name);
        return ChangedFraction(first, mStage, cMovieArea) < 0.001;
    }
    void ClickControl(int control) {
        ASSERT_TRUE(ClickStage(mWindow, cControlLeft[control], cControlTop));
    }
    // Waits until the area differs from the last shot: a name opened for editing.
    bool WaitForChange(const std::string& name, Rect area) {
        Image before = mStage;
        return WaitForStage(
            name, [&](const Image& stage) { return ChangedFraction(before, stage, area) > 0.05; });
    }
    void Quit() {
        ASSERT_TRUE(Keys(mWindow, "ctrl+q"));
        EXPECT_EQ(0, mProgram->WaitForExit(30000)) << mProgram->ErrorOutput();
        EXPECT_FALSE(HasSanitizerReport(mProgram->ErrorOutput())) << mProgram->ErrorOutput();
    }

    std::string mHome;
    std::unique_ptr<Program> mProgram;
    std::string mWindow;
    Image mStage;
};

TEST_F(ViewerTest, StillLibraryShowsRenamesDeletesAndSavesACopy) {
    MakePicture("pic0001.jpg", "#c03030", "640x480");
    MakePicture("pic0002.jpg", "#3050c0", "320x240");
    mWindow = Start();
    ASSERT_FALSE(mWindow.empty());
    ASSERT_TRUE(MovePointerAside(mWindow));
    auto isPicture = [](const Colour& colour) {
        return Near(colour, cRedPicture) || Near(colour, cBluePicture);
    };
    ASSERT_TRUE(WaitForStage(
        "still-library",
        [&](const Image& stage) {
            return isPicture(MeanColour(stage, cCell0)) && isPicture(MeanColour(stage, cCell1));
        },
        40000))
        << "both thumbnails show";

    // A click on the first thumbnail shows its picture in the preview area.
    Colour chosen = Near(MeanColour(mStage, cCell0), cRedPicture) ? cRedPicture : cBluePicture;
    ASSERT_TRUE(ClickCell(cCell0Picture));
    ASSERT_TRUE(WaitForStage("still-viewer", [&](const Image& stage) {
        return ShowsPictureOf(stage, chosen);
    })) << "the chosen picture shows";
    std::vector<std::string> files = FilesIn(StillFolder());
    ASSERT_EQ(2u, files.size());

    // Rename from the popup: the selected file's name opens for editing, all selected.
    ASSERT_TRUE(WaitForStage("before-rename", [](const Image&) { return true; }));
    ChooseFromFileMenu(cRename);
    ASSERT_TRUE(WaitForChange("rename-field", cName0)) << "the name opens for editing";
    ASSERT_TRUE(Type("renamed"));
    ASSERT_TRUE(Keys(mWindow, "Return"));
    ASSERT_TRUE(WaitForFile(StillFolder() + "/renamed.jpg", true)) << "renamed on disk";
    EXPECT_EQ(2u, FilesIn(StillFolder()).size());

    // Rename in place: a click on the second cell's name.
    ASSERT_TRUE(WaitForStage("renamed", [](const Image&) { return true; }));
    ASSERT_TRUE(ClickCell(cCell1Name));
    ASSERT_TRUE(WaitForChange("rename-in-place", cName1)) << "the name opens for editing";
    ASSERT_TRUE(Type("inplace"));
    ASSERT_TRUE(Keys(mWindow, "Return"));
    ASSERT_TRUE(WaitForFile(StillFolder() + "/inplace.jpg", true)) << "renamed in place";
    EXPECT_EQ((std::vector<std::string>{"inplace.jpg", "renamed.jpg"}), FilesIn(StillFolder()));

    // Save as: the panel proposes the name without extension, selected; the copy lands in
    // the home folder where the panel starts.
    ASSERT_TRUE(WaitForStage("before-save-as", [](const Image&) { return true; }));
    ChooseFromFileMenu(cSaveAs);
    std::string panel;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<std::string> windows = WindowsOf(mProgram->Pid());
            for (const std::string& w : windows)
                if (Output("xdotool getwindowname " + w) != cTitle)
                    panel = w;
            return !panel.empty();
        },
        15000))
        << "the save panel opens";
    Sleep(800);
    Shot("root", "save-panel");
    RunCommand("xdotool mousemove --window " + panel + " 300 300");
    ASSERT_TRUE(Type("copy"));
    RunCommand("xdotool key Return");
    ASSERT_TRUE(WaitForFile(mHome + "/copy.jpg", true)) << "the copy is written";
    EXPECT_TRUE(WaitUntil([&] { return WindowsOf(mProgram->Pid()).size() == 1; }, 10000))
        << "the panel closes";
    std::string selected;
    for (const std::string& name : FilesIn(StillFolder()))
        if (ReadFile(StillFolder() + "/" + name) == ReadFile(mHome + "/copy.jpg"))
            selected = name;
    EXPECT_FALSE(selected.empty()) << "the copy holds a library file's bytes";

    // Delete from the popup, refused: the file stays; with the Delete key, confirmed: it goes
    // and the picture left is shown.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "refused");
        ASSERT_TRUE(WaitForStage("before-delete", [](const Image&) { return true; }));
        if (confirm) {
            ASSERT_TRUE(Keys(mWindow, "Delete"));
        } else {
            ChooseFromFileMenu(cDelete);
        }
        ASSERT_TRUE(WaitForWindows(2, 10000)) << "the confirmation shows";
        Sleep(500);
        Shot("root", confirm ? "delete-confirmation" : "delete-refused");
        ASSERT_TRUE(Keys(mWindow, confirm ? "Return" : "Escape"));
        ASSERT_TRUE(WaitForWindows(1, 10000));
        if (!confirm) {
            EXPECT_EQ(2u, FilesIn(StillFolder()).size());
        }
    }
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(StillFolder()).size() == 1; }, 10000));
    EXPECT_TRUE(WaitForStage("after-delete", [](const Image& stage) {
        Colour left = MeanColour(stage, cCell0);
        return IsBackground(MeanColour(stage, cCell1)) && !IsBackground(left) &&
               ShowsPictureOf(stage, left);
    })) << "one thumbnail left, its picture shown";
    Quit();
}

TEST_F(ViewerTest, MovieLibrariesShowTheMovieWhichPlaysWithItsButtons) {
    MakeMovie("mov0001.mov");
    mWindow = Start();
    ASSERT_FALSE(mWindow.empty());
    ASSERT_TRUE(WaitForStage(
        "live",
        [](const Image& stage) {
            Colour radio = MeanColour(stage, cStillRadio);
            return radio.blue > radio.red + 60;
        },
        40000))
        << "the live screen in still mode";
    ASSERT_TRUE(Click(cVideoMode));
    ASSERT_TRUE(WaitForStage("video-library", [](const Image& stage) {
        return !IsBackground(MeanColour(stage, cCell0));
    })) << "the movie's thumbnail shows";

    // Chosen, the movie stands at its start with its five controls below it.
    ASSERT_TRUE(ClickCell(cCell0Picture));
    ASSERT_TRUE(WaitForStage("movie-loaded", [](const Image& stage) {
        return !IsBackground(MeanColour(stage, cControls));
    })) << "the controls show";
    ASSERT_TRUE(WaitUntil([&] { return MovieStandsStill("movie-loaded"); }, 10000));
    Image start = mStage;

    ClickControl(2); // play
    Image playing = StageShot(mWindow, "movie-playing");
    EXPECT_TRUE(WaitForStage(
        "movie-playing",
        [&](const Image& stage) { return ChangedFraction(playing, stage, cMovieArea) > 0.002; },
        5000))
        << "the picture moves";
    ClickControl(2); // pause
    EXPECT_TRUE(WaitUntil([&] { return MovieStandsStill("movie-paused"); }, 5000));
    EXPECT_GT(ChangedFraction(start, mStage, cMovieArea), 0.002) << "paused past its start";

    struct Step {
        const char* name;
        int control;
        bool atStart; // the picture is the first frame's
    } steps[] = {{"movie-start", 0, true},
                 {"movie-forward", 3, false},
                 {"movie-back", 1, true},
                 {"movie-end", 4, false},
                 {"movie-start-again", 0, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ClickControl(step.control);
        EXPECT_TRUE(WaitForStage(
            step.name,
            [&](const Image& stage) {
                return (ChangedFraction(start, stage, cMovieArea) < 0.001) == step.atStart;
            },
            5000));
    }

    // A preference dialog opened while the movie plays shows over the preview area; closed,
    // the movie stands there again under the play face.
    ClickControl(2);
    Image moving = StageShot(mWindow, "movie-playing-again");
    ASSERT_TRUE(WaitForStage(
        "movie-playing-again",
        [&](const Image& stage) { return ChangedFraction(moving, stage, cMovieArea) > 0.002; },
        5000));
    ASSERT_TRUE(Click(cVideoPreferences));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return MovieStandsStill("dialog-over-movie") &&
                   ChangedFraction(start, mStage, cMovieArea) > 0.5;
        },
        10000))
        << "the dialog, not the movie, shows";
    ASSERT_TRUE(Click(cDialogCancel));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return MovieStandsStill("movie-after-dialog") &&
                   ChangedFraction(start, mStage, cMovieArea) < 0.5;
        },
        10000))
        << "the movie stands again after the dialog";

    // The time-lapse library shows the same folder's movie.
    ASSERT_TRUE(Click(cTimeLapseMode));
    EXPECT_TRUE(WaitForStage("time-lapse-library", [](const Image& stage) {
        return !IsBackground(MeanColour(stage, cCell0)) &&
               IsBackground(MeanColour(stage, cControls));
    })) << "the live picture returns with the time-lapse library's thumbnail";
    ASSERT_TRUE(Click(cStillMode));
    Quit();
}

} // namespace
